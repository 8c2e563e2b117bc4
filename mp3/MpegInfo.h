#pragma once
// TMpegInfo: the MPEG audio stream reader.
