// tallowin's entry. The window is not built yet: the program says what it is and exits.
#include <cstdio>

int main() {
    std::puts("tallowin 0.1.0: the window is not part of this build yet.");
    return 0;
}
