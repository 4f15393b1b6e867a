// Compiles the umbrella header on its own, so that every public header stays self-contained.
#include "engine/Engine.h"
