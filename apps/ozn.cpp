// Entry point of the sheet editor.
int main() { return 0; }
