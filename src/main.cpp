// Desktop entry point. Replaced by the real front end start-up.
#include <cstdio>
int main() {
    std::puts("Corvanta");
    return 0;
}
