#include "core/DialogosArquivo.h"

#include "platform/os/Drives.h"
#include "platform/ui/ModalDoor.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>

namespace vk::core {

QString pedeTexto(const QString& titulo, const QString& rotulo, const QString& padrao, bool* ok)
{
    QInputDialog dialog;
    dialog.setObjectName(QStringLiteral("dlgPedeTexto"));
    dialog.setWindowTitle(titulo);
    dialog.setLabelText(rotulo);
    dialog.setTextValue(padrao);
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("Cancelar"));
    if (auto* edit = dialog.findChild<QLineEdit*>())
        edit->setObjectName(QStringLiteral("edtTexto"));
    const bool accepted = vk::ui::execModal(dialog) == QDialog::Accepted;
    if (ok)
        *ok = accepted;
    return accepted ? dialog.textValue() : QString();
}

QStringList filtrosQt(const QString& filtroDelphi)
{
    const QStringList parts = filtroDelphi.split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2)
        out << parts[i] + QStringLiteral(" (") + QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' ')) + QLatin1Char(')');
    return out;
}

namespace {
QString pastaLocal(const QString& pasta)
{
    return pasta.isEmpty() ? QString() : vk::os::localPath(pasta);
}
} // namespace

QString escolheArquivoSalvar(const QString& titulo, const QString& pastaInicial, const QString& filtroDelphi,
                             const QString& extensaoPadrao, QWidget* pai)
{
    QFileDialog dialog(pai, titulo, pastaLocal(pastaInicial));
    dialog.setObjectName(QStringLiteral("dlgSalvarArquivo"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(filtrosQt(filtroDelphi));
    if (!extensaoPadrao.isEmpty())
        dialog.setDefaultSuffix(extensaoPadrao);
    if (vk::ui::execModal(dialog) != QDialog::Accepted)
        return QString();
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

QStringList escolheArquivosAbrir(const QString& titulo, const QString& pastaInicial, const QString& filtroDelphi,
                                 QWidget* pai)
{
    QFileDialog dialog(pai, titulo, pastaLocal(pastaInicial));
    dialog.setObjectName(QStringLiteral("dlgAbrirArquivos"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setNameFilters(filtrosQt(filtroDelphi));
    if (vk::ui::execModal(dialog) != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

QString escolheArquivoAbrir(const QString& titulo, const QString& pastaInicial, const QString& filtroDelphi, QWidget* pai)
{
    QFileDialog dialog(pai, titulo, pastaLocal(pastaInicial));
    dialog.setObjectName(QStringLiteral("dlgAbrirArquivo"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(filtrosQt(filtroDelphi));
    if (vk::ui::execModal(dialog) != QDialog::Accepted)
        return QString();
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

} // namespace vk::core
