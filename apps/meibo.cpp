// Entry point; the program itself is not built yet.
int main() { return 0; }
