#pragma once
// TID3v2Tag: the ID3v2 tag of one file.
