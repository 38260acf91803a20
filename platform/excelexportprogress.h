#pragma once

#include <QProgressDialog>
#include <memory>

class QTimer;

namespace platform {

struct ExcelSheet;

// An Excel export running on a worker: a window with a progress bar and a cancel button over
// the window that started it, which stays usable meanwhile. It tells how the export ended by
// one of its signals, then goes. Cancelling, or this window going before the end (its parent
// closed), stops the writing and leaves no file.
class ExcelExportProgress : public QProgressDialog
{
    Q_OBJECT

public:
    // Starts writing `sheet` to `fileName` and shows itself.
    ExcelExportProgress(ExcelSheet sheet, const QString &fileName, QWidget *parent);
    ~ExcelExportProgress() override;

    bool IsRunning() const;

signals:
    void Written(const QString &file); // the name written (with the workbook's extension)
    void Failed(const QString &message);
    void Cancelled();

private:
    struct Job;
    void ShowProgress();
    void Ended();

    std::shared_ptr<Job> m_job; // shared with the worker, which may outlive this window
    QTimer *m_poll = nullptr;
};

} // namespace platform
