#pragma once
// The folder that a drag from a file manager carries, for the main window's folder boxes.

#include <optional>
#include <string>

class QMimeData;
class QUrl;

// The bytes of a local file URL's path, exactly as the file system names it: its percent
// escapes are decoded byte for byte, so a name that is not valid UTF-8 keeps its bytes. Nothing
// for a URL of another scheme or host, with a query or fragment, or a relative or empty path.
std::optional<std::string> LocalPathBytes(const QUrl& Url);

// The one folder the dragged items name: a folder, or an MP3 file (a regular file whose name
// ends in ".mp3" in any letter case) standing for the folder it lies in. Several items are taken
// when they all name the same folder. Nothing for anything else: no URLs, a remote URL, another
// kind of file, items of different folders, or a path whose bytes the folder box cannot hold as
// text (it would name another folder).
std::optional<std::string> DroppedFolder(const QMimeData* Data);
