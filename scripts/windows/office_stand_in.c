/* office_stand_in.exe: stands in for LibreOffice's soffice.exe where Windows installs it
 * (%ProgramFiles%\LibreOffice\program\soffice.exe), for scripts/windows/test.sh. Given
 * "--convert-to docx --outdir DIR FILE.doc...", it writes DIR\FILE.docx for each FILE.doc as a
 * copy of converted.docx beside itself and says "convert FILE.doc -> DIR\FILE.docx", as
 * LibreOffice does. */
#include <stdio.h>
#include <wchar.h>
#include <windows.h>

int wmain(int argc, wchar_t **argv)
{
    wchar_t source[MAX_PATH], target[MAX_PATH];
    const wchar_t *outdir = NULL;
    wchar_t *slash;
    int i, failed = 0;

    GetModuleFileNameW(NULL, source, MAX_PATH);
    slash = wcsrchr(source, L'\\');
    wcscpy(slash + 1, L"converted.docx");
    for (i = 1; i < argc; ++i) {
        if (wcscmp(argv[i], L"--outdir") == 0 && i + 1 < argc) {
            outdir = argv[++i];
        } else if (argv[i][0] != L'-' && outdir) {
            const wchar_t *name = wcsrchr(argv[i], L'\\');
            const wchar_t *other = wcsrchr(argv[i], L'/');
            wchar_t *dot;
            name = other > name ? other : name;
            _snwprintf(target, MAX_PATH, L"%ls\\%ls", outdir, name ? name + 1 : argv[i]);
            target[MAX_PATH - 1] = 0;
            dot = wcsrchr(target, L'.');
            if (dot) {
                wcscpy(dot, L".docx");
            }
            if (CopyFileW(source, target, FALSE)) {
                printf("convert %ls -> %ls\n", argv[i], target);
            } else {
                failed = 1;
            }
            fflush(stdout);
        }
    }
    return failed;
}
