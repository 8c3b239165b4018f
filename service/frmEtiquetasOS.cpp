/*
 * Asks for two counts, writes a label job for one service order and passes the finished sheet to a
 * replaceable output function. The constructor builds the dialog, takes the workstation key and
 * sets a preview window as that output. The print step runs in a fixed order: both counts are
 * parsed, the job is written under the station, the labels of that station are fetched, and the
 * sheet is built with an optional logo. A refused count or a failed write ends the run with the
 * fields as typed, while a finished run sets both to 0.
 */
#include "frmEtiquetasOS.h"
#include "service/rules/EtiquetasOS.h"

#include <core/ger_uteis.h>
#include <data/ConfigGeral.h>
#include <data/dtmAplicativo.h>
#include <data/dtmReceber.h>
#include <platform/report/PreviewWindow.h>
#include <platform/ui/ModalDoor.h>

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kValorInvalido = QString::fromUtf8("Valor inválido.");

// A count typed: a whole number from 0 (-1 when refused).
int contagem(const QString& texto)
{
    // toInt leaves ok false for empty text, letters or a number too big for int, so those end as
    // -1 just like a negative: " 3 " gives 3, "1.5" gives -1.
    bool ok = false;
    const int n = texto.trimmed().toInt(&ok);
    return ok && n >= 0 ? n : -1;
}

} // namespace

TfrmEtiquetasOS::TfrmEtiquetasOS(const Contexto& ctx, int codOrdem, QWidget* parent) : QDialog(parent), m_ctx(ctx), m_ordem(codOrdem)
{
    setObjectName(QStringLiteral("frmEtiquetasOS"));
    setWindowTitle(QStringLiteral("Etiquetas OS"));
    // Cut once here, so the job is written and its labels are fetched under the same string.
    estacao = Tger_uteis::terminalKey().left(60);
    auto* campos = new QFormLayout;
    edtQuantidade = new QLineEdit(QStringLiteral("1"), this);
    edtQuantidade->setObjectName(QStringLiteral("edtQuantidade"));
    edtQuantidade->setMaxLength(5);
    edtBrancos = new QLineEdit(QStringLiteral("0"), this);
    edtBrancos->setObjectName(QStringLiteral("edtBrancos"));
    edtBrancos->setMaxLength(5);
    campos->addRow(QStringLiteral("Quantidade de Etiquetas Impressa"), edtQuantidade);
    campos->addRow(QStringLiteral("Quantidade de Etiquetas Branca"), edtBrancos);
    for (QLineEdit* e : {edtQuantidade, edtBrancos}) e->installEventFilter(this);
    BtnImprimir = new QPushButton(QStringLiteral("Imprimir"), this);
    BtnImprimir->setObjectName(QStringLiteral("BtnImprimir"));
    btnSair = new QPushButton(QStringLiteral("Sair"), this);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    // QDialog makes its buttons auto-default, so without this Enter could press Imprimir instead
    // of only moving between fields.
    for (QPushButton* b : {BtnImprimir, btnSair}) b->setAutoDefault(false);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BtnImprimir);
    botoes->addWidget(btnSair);
    auto* l = new QVBoxLayout(this);
    l->addLayout(campos);
    l->addLayout(botoes);
    connect(BtnImprimir, &QPushButton::clicked, this, [this] { BtnImprimirClick(); });
    connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);
    mostraFolha = [this](const vk::report::Document& folha) {
        vk::report::PreviewWindow preview(folha, this);
        preview.setWindowTitle(QStringLiteral("Etiquetas OS"));
        vk::ui::execModal(preview);
    };
}

bool TfrmEtiquetasOS::BtnImprimirClick()
{
    // A count that is not a whole number from 0 is refused before the queue is touched.
    const int brancos = contagem(edtBrancos->text());
    const int quantidade = contagem(edtQuantidade->text());
    // The blank count is tested first, so with both fields wrong the focus goes to edtBrancos.
    QLineEdit* ruim = brancos < 0 ? edtBrancos : quantidade < 0 ? edtQuantidade : nullptr;
    if (ruim) {
        if (m_ctx.dialogos) m_ctx.dialogos->Confirma(kValorInvalido, QString::fromUtf8("Atenção"), 3);
        ruim->setFocus();
        return false;
    }
    TdtmAplicativo* m = m_ctx.atual(&Contexto::aplicativo);
    TdtmReceber* r = m_ctx.atual(&Contexto::receber);
    if (!m || !r) return false;
    const vk::Gravacao g = vk::os::gravaEtiquetasOS(m_ctx, estacao, brancos, quantidade, vk::os::etiquetaDaOrdem(*m, *r, m_ordem));
    if (!g) {
        if (m_ctx.dialogos) m_ctx.dialogos->Confirma(g.motivo(), QString::fromUtf8("Atenção"), 3);
        return false;
    }
    QImage logo;
    if (ConfigGeralStore* c = m_ctx.atual(&Contexto::config)) {
        const QString caminho = c->Busca_Valor_Referencia(QStringLiteral("edtImagemOS1")) + c->Busca_Valor_Referencia(QStringLiteral("edtImagemOS2"));
        if (!caminho.trimmed().isEmpty()) logo.load(caminho); // a picture that does not load prints no logo
    }
    // The labels are fetched by station and only after the write, so the job just stored can be
    // among them.
    if (mostraFolha) mostraFolha(vk::os::folhaEtiquetasOS(vk::os::etiquetasDaEstacao(*m, estacao), logo));
    // A second click then passes 0 and 0 instead of repeating the same counts.
    edtQuantidade->setText(QStringLiteral("0"));
    edtBrancos->setText(QStringLiteral("0"));
    return true;
}

// Enter in edtBrancos, the last field, moves the focus to Imprimir without pressing it.
bool TfrmEtiquetasOS::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            focusNextChild(); // Enter moves to the next field
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}
