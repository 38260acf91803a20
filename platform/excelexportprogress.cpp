#include "excelexportprogress.h"

#include "common/core/dataset.h"
#include "common/core/error.h"
#include "platform/excelexport.h"
#include "platform/offthread.h"

#include <QFile>
#include <QTimer>

namespace platform {

struct ExcelExportProgress::Job
{
    ExcelSheet sheet;
    QString fileName;
    ExcelProgress progress;
    // Set by the worker, read on the GUI thread once it is done.
    QString written;
    QString error;
    bool running = true;
};

ExcelExportProgress::ExcelExportProgress(ExcelSheet sheet, const QString &fileName, QWidget *parent)
    : QProgressDialog(parent), m_job(std::make_shared<Job>())
{
    const int rows = int(sheet.rows.size());
    m_job->sheet = std::move(sheet);
    m_job->fileName = fileName;

    setWindowTitle(QStringLiteral("Excel Kaydet"));
    setLabelText(QStringLiteral("Excel dosyası yazılıyor..."));
    setCancelButtonText(QStringLiteral("İptal"));
    setWindowModality(Qt::NonModal);
    setAutoClose(false);
    setAutoReset(false);
    setMinimumDuration(0);
    setRange(0, std::max(rows, 1));
    setValue(0);
    // The dialog hides itself when cancelled; the writing stops at its next check and the
    // window goes when the worker has let go of the file.
    connect(this, &QProgressDialog::canceled, this, [this] { m_job->progress.cancel = true; });

    m_poll = new QTimer(this);
    m_poll->setInterval(100);
    connect(m_poll, &QTimer::timeout, this, &ExcelExportProgress::ShowProgress);
    m_poll->start();

    OffGuiThread(
        this,
        [job = m_job] { job->written = WriteExcel(job->fileName, job->sheet, &job->progress); },
        [this](std::exception_ptr error) {
            m_job->error = ErrorText(error);
            Ended();
        });
    show();
}

ExcelExportProgress::~ExcelExportProgress()
{
    // Gone before the end: the worker stops at its next check and writes nothing.
    if (m_job->running)
        m_job->progress.cancel = true;
}

bool ExcelExportProgress::IsRunning() const
{
    return m_job->running;
}

void ExcelExportProgress::ShowProgress()
{
    if (m_job->running && !wasCanceled())
        setValue(m_job->progress.rowsWritten.load(std::memory_order_relaxed));
}

void ExcelExportProgress::Ended()
{
    m_job->running = false;
    m_poll->stop();
    hide();
    deleteLater();
    if (m_job->progress.cancel) {
        // Cancelled as the last row went out: what was written is dropped all the same.
        if (!m_job->written.isEmpty())
            QFile::remove(m_job->written);
        emit Cancelled();
    } else if (!m_job->error.isNull()) {
        emit Failed(m_job->error);
    } else {
        emit Written(m_job->written);
    }
}

} // namespace platform
