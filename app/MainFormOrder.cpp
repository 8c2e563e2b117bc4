// The song table's order: the rows of the last fill put in the order the user chose by a click
// on a heading, the song list with them, and the current cell on its song.
#include "app/MainForm.h"

#include "app/SongTableOrder.h"

#include <QSignalBlocker>
#include <QTableWidget>

#include <algorithm>
#include <array>

std::string TFormMain::SongUnderCell() const {
  const int Row = StrGridSongs->currentRow();
  return Row >= 0 && Row < static_cast<int>(SongList.size())
             ? SongList[static_cast<std::size_t>(Row)]
             : std::string();
}

void TFormMain::StrGridSongsHeadingClick(int Column) {
  const std::string Song = SongUnderCell();
  TableOrder->Clicked(Column);
  ArrangeRows(Song, true);
}

void TFormMain::ArrangeRows(const std::string& Song, bool Follow) {
  const std::size_t Count = std::min(SongList.size(), SongFacts.size());
  if (Count == SongList.size() && FolderIndex.size() == Count && Count > 0) {
    // The rows in the folder's order, then in the chosen one.
    std::vector<std::size_t> RowOf(Count);
    for (std::size_t Row = 0; Row < Count; ++Row)
      RowOf[FolderIndex[Row]] = Row;
    std::vector<std::string> Names(Count);
    std::vector<TSongFacts> Facts(Count);
    for (std::size_t I = 0; I < Count; ++I) {
      Names[I] = Cell(1, static_cast<int>(RowOf[I]) + 1);
      Facts[I] = SongFacts[RowOf[I]];
    }
    const std::vector<std::size_t> Shown = TableOrder->Arrange(Names, Facts);
    std::vector<std::size_t> From(Count);
    bool Moves = false;
    for (std::size_t Row = 0; Row < Count; ++Row) {
      From[Row] = RowOf[Shown[Row]];
      Moves |= From[Row] != Row;
    }
    if (Moves) {
      StrGridSongs->setUpdatesEnabled(false);
      {
        const QSignalBlocker Quiet(StrGridSongs);
        const QSignalBlocker QuietCells(StrGridSongs->model());
        std::vector<std::array<QTableWidgetItem*, 7>> Items(Count);
        for (std::size_t Row = 0; Row < Count; ++Row)
          for (int Column = 0; Column < 7; ++Column)
            Items[Row][static_cast<std::size_t>(Column)] =
                StrGridSongs->takeItem(static_cast<int>(Row), Column);
        std::vector<std::string> Songs(Count);
        std::vector<TSongFacts> NewFacts(Count);
        std::vector<std::size_t> NewIndex(Count);
        for (std::size_t Row = 0; Row < Count; ++Row) {
          Songs[Row] = std::move(SongList[From[Row]]);
          NewFacts[Row] = std::move(SongFacts[From[Row]]);
          NewIndex[Row] = FolderIndex[From[Row]];
          for (int Column = 0; Column < 7; ++Column)
            StrGridSongs->setItem(static_cast<int>(Row), Column,
                                  Items[From[Row]][static_cast<std::size_t>(Column)]);
          // "#" numbers the rows as shown.
          StrGridSongs->item(static_cast<int>(Row), 0)->setText(QString::number(Row + 1));
        }
        SongList = std::move(Songs);
        SongFacts = std::move(NewFacts);
        FolderIndex = std::move(NewIndex);
      }
      StrGridSongs->setUpdatesEnabled(true);
      StrGridSongs->viewport()->update();
    }
  }
  // The cell goes with its song; the selection event sets the remembered cell.
  const int Column = StrGridSongs->currentColumn();
  if (Follow && !Song.empty() && Column >= 0) {
    const auto Found = std::find(SongList.begin(), SongList.end(), Song);
    if (Found != SongList.end())
      StrGridSongs->setCurrentCell(static_cast<int>(Found - SongList.begin()), Column);
  }
}
