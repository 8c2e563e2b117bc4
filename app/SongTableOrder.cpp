/*
 * Keeps the chosen column order, updates the heading's arrow to match and turns folder rows into
 * shown rows.
 */
#include "app/SongTableOrder.h"

#include <QHeaderView>

#include <numeric>

TSongTableOrder::TSongTableOrder(QHeaderView& Heading, const std::string& Stored)
    : Heading(Heading), Order(Stored.empty() ? std::nullopt : ParseSongOrder(Stored)) {
  ShowIndicator();
}

void TSongTableOrder::Clicked(int Column) {
  // Columns outside scFilename to scYear, "#" among them, drop the order.
  if (Column < static_cast<int>(TSongColumn::scFilename) ||
      Column > static_cast<int>(TSongColumn::scYear)) {
    Order.reset();
  } else {
    const auto Chosen = static_cast<TSongColumn>(Column);
    const bool Again = Order && Order->Column == Chosen;
    // A new column starts ascending; a second click on the same column flips Reverse.
    Order = TSongOrder{Chosen, Again && !Order->Reverse};
  }
  ShowIndicator();
}

std::vector<std::size_t> TSongTableOrder::Arrange(const std::vector<std::string>& Names,
                                                  const std::vector<TSongFacts>& Facts) const {
  if (Order)
    return SortedRows(Names, Facts, *Order);
  // Without an order, each shown row holds the folder's row of the same number: 0, 1, 2 and so on.
  std::vector<std::size_t> Rows(Names.size());
  std::iota(Rows.begin(), Rows.end(), std::size_t{0});
  return Rows;
}

void TSongTableOrder::ShowIndicator() {
  Heading.setSortIndicatorShown(Order.has_value());
  if (Order)
    Heading.setSortIndicator(static_cast<int>(Order->Column),
                             Order->Reverse ? Qt::DescendingOrder : Qt::AscendingOrder);
}
