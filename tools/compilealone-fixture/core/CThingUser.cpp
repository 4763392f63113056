// Names CThing, which only the file before it in the batch includes.
int UseThing()
{
    return CThing{}.value + 1;
}
