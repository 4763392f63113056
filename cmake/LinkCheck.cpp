// The program of a library's link check (see sondera_add_link_check): it runs nothing; linking it is the check.
int main()
{
    return 0;
}
