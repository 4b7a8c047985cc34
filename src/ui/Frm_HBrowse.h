#pragma once
// The record list: a query's rows under the caller's headings, with the
// search, sort, filter and print tools of the look-up list. "OK" answers
// the first column of the current row; Enter on a row does the same and
// also puts all its columns into LookupSelection; "Cancel" and "E&xit"
// answer nothing.

#include "BrowseWindow.h"

#include <optional>

namespace zemlo::ui {

class Frm_HBrowse final : public BrowseWindow
{
    Q_OBJECT
public:
    explicit Frm_HBrowse(QWidget* parent = nullptr);

    // `headings`: one entry per column, a heading, "|" and a width in twips
    // ("Receipt No|1200,Date|1100,Amount|900"). False when the query fails
    // or has no rows.
    bool open(const Database& db, const QString& sql, const QVariantList& params,
              const QString& headings, const QString& caption = QString());

    void ok();
    void enterRow(int row);
    std::optional<QString> result() const { return m_result; }

private:
    std::optional<QString> m_result;
};

std::optional<QString> ShowRecordList(const Database& db, const QString& sql,
                                      const QVariantList& params, const QString& headings,
                                      const QString& caption = QString(),
                                      QWidget* parent = nullptr);

} // namespace zemlo::ui
