#pragma once
// The management reports' questions on the desktop: the period dialog
// ("Enter Period", showing today) and the look-up list window, one row or
// several; questions and the input box go through the installed prompter.

#include "ManagementReports.h"

class QWidget;

namespace zemlo::reporting {

class QtReportAsker final : public ReportAsker
{
public:
    explicit QtReportAsker(QWidget* parent) : m_parent(parent) {}

    std::optional<DatePeriod> AskPeriod() override;
    ChosenRows Choose(const Database& db, const ReportChoice& choice) override;

private:
    QWidget* m_parent;
};

} // namespace zemlo::reporting
