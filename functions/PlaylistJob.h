#pragma once
// A playlist made without a window: the folder's songs found, put in order and written through
// the same path as the window's Save, asking nothing. What it did goes to Out, one line per
// playlist written; what went wrong to Err, naming the path and the system's reason.

#include "functions/SongOrder.h"

#include <functional>
#include <optional>
#include <string>

class TSettingsData;

struct TPlaylistRequest {
  std::string Folder;
  std::optional<std::string> Title;       // else the settings' title, else the folder's name
  std::optional<std::string> Destination; // else the settings' choice
  std::optional<bool> Relative;           // else the settings' choice
  bool SubFolders = false;                // or the settings' "Include sub-folders"
  std::optional<TSongOrder> Order;        // else the folder's order
  bool Replace = false;                   // an existing playlist is replaced only when set
  // One playlist in every folder of the tree that holds songs, named after it, with relative
  // lines unless Relative says otherwise; Title and Destination do not apply.
  bool EachFolder = false;
};

using TJobOutput = std::function<void(const std::string& Line)>;

// 0 when every playlist was written (folders below that could not be read and songs left out are
// told on Err), 1 when one was not (no songs, a playlist in the way, the folder unreadable, a
// file that could not be written).
int RunPlaylistJob(const TPlaylistRequest& Request, const TSettingsData& Settings,
                   const TJobOutput& Out, const TJobOutput& Err);

// Puts Songs in Order, reading their lengths and tags first when the order needs them. Names are
// the songs' Filename texts.
void OrderSongs(std::vector<std::string>& Songs, const std::vector<std::string>& Names,
                TSongOrder Order);
