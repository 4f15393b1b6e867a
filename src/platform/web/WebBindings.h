#pragma once
// The functions of WebLibrary.js, as C++ sees them. Strings returned as char* are
// allocated with malloc and belong to the caller.
#include <cstdint>

extern "C" {
void cvw_log(const char* line);
void cvw_vibrate(int milliseconds);
void cvw_theme_colour(int r, int g, int b);
char* cvw_language();
int cvw_open_url(const char* url);
// Shares or copies a text; the page answers corvanta_web_share_done(id, result) later.
void cvw_share(int id, const char* text);
// The page's address (origin and path) for http and https pages, else "".
char* cvw_page_address();
double cvw_now_seconds();

// 1 found (a malloc'd copy of its UTF-8 bytes and their count, NUL characters included),
// 0 absent, -1 unavailable
int cvw_storage_get(const char* key, char** value, int* length);
// `length` bytes of UTF-8 (NUL characters included): 0 written, 1 full, 2 unavailable
int cvw_storage_set(const char* key, const char* value, int length);
int cvw_storage_remove(const char* key);

void cvw_text_language(const char* language);
int cvw_text_advances(const char* text, const char* font, float px, float* out, int count);
float cvw_text_width(const char* text, const char* font, float px);
void cvw_text_metrics(const char* font, float px, int cjk, int* ascent, int* descent);
int cvw_text_draw(const char* runs, const char* font, float px, const int* xs, const int* rows, int lineHeight,
                  int ascent, int width, int height, uint8_t* alphaOut);

void cvw_audio_effect(const char* name, int loop, float pitch, float pan, float gain);
void cvw_audio_preload(const char* name);
void cvw_music_play(const char* name, int loop);
void cvw_music_volume(float volume);
void cvw_music_pause(int paused);

// The page's frame loop: corvanta_web_frame on every animation frame until paused.
void cvw_frames_start();
void cvw_frames_pause(int paused);
void cvw_first_frame_drawn();
void cvw_frame_drawn();
void cvw_game_ready();
double cvw_splash_seconds();
void cvw_canvas_size(float maxRatio, int* width, int* height);
// Canvas pixels per CSS pixel, then the safe-area insets (top, right, bottom, left) in CSS pixels.
void cvw_view_metrics(float* out5);
void cvw_install_page();
// The gamepads together: buttons as bits (1 up, 2 down, 4 left, 8 right, 16 A, 32 B) and
// the left stick (x, y; -1 .. 1, y down).
void cvw_gamepad(int* buttons, float* stick);
void cvw_fetch_pack(const char* url);
uint8_t* cvw_take_first_pack(int* length);
char* cvw_config_string(const char* key);

// The page's one text field: shown over a box given as fractions of the canvas (from its
// top left) and focused, with its events numbered `serial`; its value set; hidden again
// (the canvas takes the focus back).
void cvw_text_input_begin(int serial, const char* text, float left, float top, float width, float height);
void cvw_text_input_value(const char* text);
void cvw_text_input_end();

// One request to the score service with fetch; the answer comes back later through
// corvanta_web_fetch_done(transport, id, ...). `headers`: "Name: value" lines.
void cvw_fetch_start(int transport, int id, const char* method, const char* url, const char* body, int bodyLength,
                     const char* headers, int timeoutMs);
}
