#pragma once
// TSongTableOrder: the order the song table shows its songs in. The folder's order until the
// user clicks a column's heading; then by that column, and a second click reverses it. A click
// on "#" goes back to the folder's order. The window keeps its song list in the order shown, so
// Save, editing and Play take the song under the cell.

#include "functions/SongOrder.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

class QHeaderView;

class TSongTableOrder {
public:
  // Stored: the order of the last run, as SongOrderText gives it ("" the folder's).
  TSongTableOrder(QHeaderView& Heading, const std::string& Stored);

  // The heading's arrow for the chosen order; again after the headings were made anew, which
  // drops an arrow set before its column existed.
  void ShowIndicator();

  // A click on the heading of Column (the table's column number).
  void Clicked(int Column);
  bool Chosen() const { return Order.has_value(); }
  std::string Text() const { return Order ? SongOrderText(*Order) : std::string(); }

  // For the rows in the folder's order (Names their Filename texts, Facts their lengths and
  // tags): which of them each shown row holds.
  std::vector<std::size_t> Arrange(const std::vector<std::string>& Names,
                                   const std::vector<TSongFacts>& Facts) const;

private:
  QHeaderView& Heading;
  std::optional<TSongOrder> Order;
};
