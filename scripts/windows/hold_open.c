/* hold_open.exe FILE: keeps FILE open for reading and writing and shares it with nobody, as a
 * spreadsheet program keeps the workbook it shows, until a line (or the end) comes on stdin.
 * Prints "held" once the file is open. scripts/windows/test.sh builds and runs it under Wine. */
#include <stdio.h>
#include <windows.h>

int wmain(int argc, wchar_t **argv)
{
    HANDLE file;
    char line[16];

    if (argc != 2) {
        fputs("usage: hold_open FILE\n", stderr);
        return 2;
    }
    file = CreateFileW(argv[1], GENERIC_READ | GENERIC_WRITE, 0, NULL, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) {
        fprintf(stderr, "hold_open: error %lu\n", GetLastError());
        return 1;
    }
    puts("held");
    fflush(stdout);
    fgets(line, sizeof line, stdin);
    CloseHandle(file);
    return 0;
}
