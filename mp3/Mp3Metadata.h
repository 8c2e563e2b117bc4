#pragma once
// The MP3 metadata library: the MPEG audio stream reader and the ID3v2 tag, with the result codes
// and error hook they share.

#include "mp3/ErrorReport.h"
#include "mp3/ID3v2Tag.h"
#include "mp3/MpegInfo.h"
#include "mp3/ResultCodes.h"
