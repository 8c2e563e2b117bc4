/*
 * Defines the shared default code page record for 8-bit text.
 */
#include "mp3/CharCode.h"

const TCodePage DefaultCodePage{"System default", 0, 0};
