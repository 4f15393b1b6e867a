/* Preloaded into a measured process (LD_PRELOAD): at the first SDL_RenderPresent it
 * writes the time of the system's monotonic clock, in nanoseconds, to the file named
 * by CORVANTA_FIRST_PRESENT_FILE, then presents as usual. The process that starts the
 * program reads the same clock just before, so the difference is the time from process
 * start to the first presented frame, measured alike for the game and the baseline. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

typedef struct SDL_Renderer SDL_Renderer;

void SDL_RenderPresent(SDL_Renderer* renderer) {
    static int presented = 0;
    static void (*real)(SDL_Renderer*) = 0;
    if (!presented) {
        presented = 1;
        struct timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        const char* path = getenv("CORVANTA_FIRST_PRESENT_FILE");
        if (path) {
            char line[64];
            int n = snprintf(line, sizeof line, "%lld\n", (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
            int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd >= 0) {
                if (write(fd, line, (size_t)n) != n) { /* the runner reports a missing time */ }
                close(fd);
            }
        }
    }
    if (!real) *(void**)(&real) = dlsym(RTLD_NEXT, "SDL_RenderPresent");
    if (real) real(renderer);
}
