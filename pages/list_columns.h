#pragma once
// Column titles and widths of the report lists of the pages. Widths follow the page's
// language (rule B: the English widths for "1"); a width of 0 hides the column.
#include <QTableWidget>
#include <span>

#include "pages/text.h"

namespace relvan {

struct ListColumn {
  Tr title;
  int zhWidth;
  int enWidth;
};

// Titles and widths for the current language. A column is never narrower than its
// title needs in the font in use.
void SetListColumns(QTableWidget* list, std::span<const ListColumn> columns);

// The report-list look of the pages: grid lines, whole rows selected, no header on the
// left, read-only cells, rows as tall as the font needs.
void SetReportStyle(QTableWidget* list, QAbstractItemView::SelectionMode mode);

// Sets a cell's text, making the cell when it has none.
void SetCellText(QTableWidget* list, int row, int column, const QString& text);
QString CellText(const QTableWidget* list, int row, int column);

}  // namespace relvan
