// Each floor of the house linked whole over the floors below it and nothing
// above (CMakeLists.txt): a call upward from any of its files has nothing to
// link against, and the build stops there.
int main() { return 0; }
