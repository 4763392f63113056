// Names CThing, which only an earlier file of its batch included.
int CountOf(const CThing& thing)
{
    return thing.Count();
}
