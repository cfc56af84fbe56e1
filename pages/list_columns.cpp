/*
 * Sets up the report-list tables of the pages: column titles and widths in the current language, a
 * shared read-only row-selection look, and cell text access that tolerates cells without an item.
 */
#include "pages/list_columns.h"

#include <QHeaderView>
#include <algorithm>

namespace relvan {

void SetListColumns(QTableWidget* list, std::span<const ListColumn> columns) {
  const bool english = IsEnglishB();
  list->setColumnCount(int(columns.size()));
  QStringList titles;
  for (const ListColumn& c : columns) titles << c.title.Q();
  list->setHorizontalHeaderLabels(titles);
  for (int c = 0; c < int(columns.size()); ++c) {
    const int width = english ? columns[size_t(c)].enWidth : columns[size_t(c)].zhWidth;
    list->setColumnHidden(c, width == 0);
    // The width is raised to the header's size hint when needed: a width of 40 under a title whose
    // hint is 64 becomes 64. Hidden columns keep whatever width they had.
    if (width > 0) list->setColumnWidth(c, std::max(width, list->horizontalHeader()->sectionSizeHint(c)));
  }
}

void SetReportStyle(QTableWidget* list, QAbstractItemView::SelectionMode mode) {
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setSelectionMode(mode);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->setShowGrid(true);
  list->setWordWrap(false);
  list->verticalHeader()->setVisible(false);
  // Rows get the font's line height plus 6 pixels.
  list->verticalHeader()->setDefaultSectionSize(list->fontMetrics().height() + 6);
  list->horizontalHeader()->setHighlightSections(false);
}

void SetCellText(QTableWidget* list, int row, int column, const QString& text) {
  // An existing item is reused, so only its text changes and any other data stored on it is kept.
  if (QTableWidgetItem* item = list->item(row, column)) item->setText(text);
  else list->setItem(row, column, new QTableWidgetItem(text));
}

QString CellText(const QTableWidget* list, int row, int column) {
  const QTableWidgetItem* item = list->item(row, column);
  // A cell with no item reads as an empty string.
  return item ? item->text() : QString();
}

}  // namespace relvan
