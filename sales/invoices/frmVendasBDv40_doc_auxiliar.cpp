/*
 * Builds the option dialog and sends the chosen document of one invoice to its print routine. The
 * constructor lays out the exclusive option buttons, the first show dresses the toolbar and reads
 * the logo path, and the print button then branches on the checked option. Text documents pass
 * through a `TfrmRdp`, to the preview or to `arquivoTexto`; labels and duplicates come back as a
 * report document and go through `mostra`. The amount box belongs to the promissory note alone:
 * its option fills and shows it, and the other options hide it.
 */
#include "frmVendasBDv40_doc_auxiliar.h"

#include <base/frmfuncvkq.h>
#include <core/frmRdp.h>
#include <core/ger_uteis.h>
#include <data/ConfigGeral.h>
#include <data/dtmAplicativo.h>
#include <platform/report/PreviewWindow.h>
#include <platform/ui/Align.h>
#include <platform/ui/ModalDoor.h>
#include <platform/ui/NumberFormat.h>

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

using vk::ui::Align;

namespace {

const QString kChaveForm = QStringLiteral("frmVendasBDv40_doc_auxiliar");

// A null store reads as an empty text, so without settings the receipt option stays hidden and the
// logo path is empty.
QString cfg(ConfigGeralStore* c, const char* chave) { return c ? c->Busca_Valor_Referencia(QLatin1String(chave)) : QString(); }

} // namespace

TfrmVendasBDv40_doc_auxiliar::TfrmVendasBDv40_doc_auxiliar(const Contexto& ctx, const vk::notas::NotaDocumento& nota, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_nota(nota)
{
    setObjectName(QStringLiteral("frmVendasBDv40_doc_auxiliar"));
    setWindowTitle(QStringLiteral("Documentos auxiliares"));
    resize(900, 520);
    pnlPrincipal = new QFrame(this);
    pnlPrincipal->setObjectName(QStringLiteral("pnlPrincipal"));
    vk::ui::setAlign(pnlPrincipal, Align::Client);
    pnlTolBarTitulo = new QFrame(pnlPrincipal);
    pnlTolBarTitulo->setObjectName(QStringLiteral("pnlTolBarTitulo"));
    vk::ui::setAlign(pnlTolBarTitulo, Align::Top);
    tolBar = new QFrame(pnlPrincipal);
    tolBar->setObjectName(QStringLiteral("tolBar"));
    vk::ui::setAlign(tolBar, Align::Top);
    btnVoltar = new QToolButton(tolBar);
    btnVoltar->setObjectName(QStringLiteral("btnVoltar"));
    btnPrint = new QToolButton(tolBar);
    btnPrint->setObjectName(QStringLiteral("btnPrint"));
    pnlOpcoes = new QFrame(pnlPrincipal);
    pnlOpcoes->setObjectName(QStringLiteral("pnlOpcoes"));
    vk::ui::setAlign(pnlOpcoes, Align::Client);
    auto* g = new QGridLayout(pnlOpcoes);
    g->setContentsMargins(24, 16, 24, 16);
    g->setVerticalSpacing(10);
    // The buttons share `pnlOpcoes` as parent, and Qt makes sibling radio buttons exclusive, so
    // checking one unchecks the rest. Moving one to another parent would break the one-choice rule
    // that `btnPrintClick` relies on.
    const auto opcao = [this, g](const char* nome, const QString& texto, int linha) {
        auto* r = new QRadioButton(texto, pnlOpcoes);
        r->setObjectName(QLatin1String(nome));
        g->addWidget(r, linha, 0);
        return r;
    };
    rdCopia = opcao("rdCopia", QStringLiteral("Copia da nota fiscal"), 0);
    rdAuto = opcao("rdAuto", QString::fromUtf8("Autorização entrega"), 1);
    rdProm = opcao("rdProm", QString::fromUtf8("Nota promissória"), 2);
    rdDuplicata = opcao("rdDuplicata", QStringLiteral("Duplicata mercatil"), 3);
    rdTransp = opcao("rdTransp", QStringLiteral("Etiquetas para o transportador"), 4);
    rdComprovanteEntrega = opcao("rdComprovanteEntrega", QStringLiteral("Comprovante de Entrega"), 5);
    rdCopia->setChecked(true);
    lblValor = new QLabel(QStringLiteral("Valor:"), pnlOpcoes);
    lblValor->setObjectName(QStringLiteral("lblValor"));
    edtValor = new QLineEdit(pnlOpcoes);
    edtValor->setObjectName(QStringLiteral("edtValor"));
    edtValor->setAlignment(Qt::AlignRight);
    edtValor->setFixedWidth(140);
    // Grid row 2 is the row of `rdProm` and row 3 that of `rdDuplicata`, so each extra control
    // sits beside its option. Reordering the options means changing these rows too.
    g->addWidget(lblValor, 2, 1, Qt::AlignRight);
    g->addWidget(edtValor, 2, 2, Qt::AlignLeft);
    chkDuasVias = new QCheckBox(QStringLiteral("2 vias"), pnlOpcoes);
    chkDuasVias->setObjectName(QStringLiteral("chkDuasVias"));
    g->addWidget(chkDuasVias, 3, 1, 1, 2, Qt::AlignLeft);
    g->setColumnStretch(3, 1);
    // The options fill rows 0 to 5; the stretch on the empty row 6 takes the spare height and
    // keeps them packed at the top.
    g->setRowStretch(6, 1);
    lblValor->hide();
    edtValor->hide();
    ConfigGeralStore* c = m_ctx.atual(&Contexto::config);
    // FormCreate: the receipt only where the settings offer it.
    rdComprovanteEntrega->setVisible(TextoParaBooleano(cfg(c, "chkComprovanteEntreg")) && cfg(c, "rdtipodeComprovante").trimmed() == QLatin1String("1"));

    // `clicked` is used instead of `toggled`, so a `setChecked` from code runs neither slot. A
    // further click on `rdProm` runs its slot again and replaces a typed amount with the stored
    // total.
    connect(rdProm, &QRadioButton::clicked, this, &TfrmVendasBDv40_doc_auxiliar::rdPromClick);
    for (QRadioButton* r : {rdCopia, rdAuto, rdDuplicata, rdTransp, rdComprovanteEntrega})
        connect(r, &QRadioButton::clicked, this, &TfrmVendasBDv40_doc_auxiliar::rdOutroClick);
    connect(btnPrint, &QToolButton::clicked, this, &TfrmVendasBDv40_doc_auxiliar::btnPrintClick);
    connect(btnVoltar, &QToolButton::clicked, this, &TfrmVendasBDv40_doc_auxiliar::btnVoltarClick);
}

TfrmVendasBDv40_doc_auxiliar::~TfrmVendasBDv40_doc_auxiliar() = default;

void TfrmVendasBDv40_doc_auxiliar::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    FormActivate();
}

void TfrmVendasBDv40_doc_auxiliar::FormActivate()
{
    // Qt sends a show event at each showing, so this flag keeps the toolbar from being filled
    // twice.
    if (!m_primeiraVez) return;
    m_primeiraVez = false;
    ConfigGeralStore* c = m_ctx.atual(&Contexto::config);
    // Each half is trimmed before joining, so "C:/img/ " and "logo.png" give "C:/img/logo.png". No
    // separator is added between them.
    m_logo = cfg(c, "edtImagemOS1").trimmed() + cfg(c, "edtImagemOS2").trimmed();
    chkDuasVias->setChecked(false);
    if (Tger_uteis* u = m_ctx.dialogosEmUso()) {
        u->Criar_Tol_Bar_titulo(pnlPrincipal, pnlTolBarTitulo, tolBar, QString::fromUtf8("Impressão de documentos auxiliares de nota fiscal"));
        u->configuraBotoesSpeed(QStringLiteral("Voltar"), QString(), btnVoltar, 1, tolBar, 0);
        u->configuraBotoesSpeed(QStringLiteral("Pipe"), QString(), nullptr, 1, tolBar, 0);
        u->configuraBotoesSpeed(QStringLiteral("Imprimir"), QStringLiteral("documento auxiliar"), btnPrint, 2, tolBar, 0);
        u->CriarMenuRapido(this, kChaveForm);
    }
    vk::ui::realign(pnlPrincipal);
}

void TfrmVendasBDv40_doc_auxiliar::rdPromClick()
{
    // The three keys together select the invoice. With no row or no readable total the box gets
    // zero, which `btnPrintClick` refuses until an amount is typed.
    const QVariantMap n = m_ctx.modAplicativo().primeiraLinha(QStringLiteral("NOTA_FISCAL"), QStringLiteral("NRO_VEN = :v AND INTEGRADOR = :i AND COD_CLI = :c"),
                                                             {{QStringLiteral("v"), m_nota.nroVen}, {QStringLiteral("i"), m_nota.integrador}, {QStringLiteral("c"), m_nota.codCli}},
                                                             QStringLiteral("VLR_TOTAL"));
    edtValor->setText(vk::ui::formatNumber(vk::decimalOf(n.value(QStringLiteral("VLR_TOTAL"))).value_or(vk::Decimal()), 2, vk::ui::NumberFormat{}));
    lblValor->show();
    edtValor->show();
}

void TfrmVendasBDv40_doc_auxiliar::rdOutroClick()
{
    lblValor->hide();
    edtValor->hide();
}

void TfrmVendasBDv40_doc_auxiliar::mostra(const vk::report::Document& doc)
{
    // A set hook replaces the preview window, so no modal loop starts.
    if (mostraDocumento) return mostraDocumento(doc);
    vk::report::PreviewWindow previa(doc, this);
    vk::ui::execModal(previa);
}

void TfrmVendasBDv40_doc_auxiliar::btnPrintClick()
{
    const auto aviso = [this](const QString& t) {
        if (Tger_uteis* u = m_ctx.dialogosEmUso()) u->Confirma(t, QStringLiteral("Mensagem"), 3);
        else vk::ui::ShowMessage(t, QStringLiteral("Mensagem"));
    };
    const vk::notas::EmpresaDocumento empresa = vk::notas::empresaDoContexto(m_ctx);
    // An empty `arquivoTexto` means preview. The flag and the file name in `rdp` must agree, so
    // both derive from that one text.
    const bool previa = arquivoTexto.isEmpty();
    TfrmRdp rdp;
    if (!previa) rdp.arquivoImpressao = arquivoTexto;
    if (rdTransp->isChecked()) return mostra(vk::notas::printetiquetasTransp(m_ctx, empresa, m_nota));
    if (rdCopia->isChecked()) {
        vk::notas::PrintNotaCopia(rdp, m_ctx, empresa, m_nota, previa);
        return;
    }
    if (rdAuto->isChecked()) {
        vk::notas::PrintNotaAuto(rdp, m_ctx, m_nota, previa);
        return;
    }
    if (rdDuplicata->isChecked()) {
        // An empty path gives a null image instead of an attempt to load a file.
        return mostra(vk::duplicata::printDuplicata(vk::notas::titulosDuplicata(m_ctx, empresa, m_nota), chkDuasVias->isChecked(),
                                                    m_logo.isEmpty() ? QImage() : QImage(m_logo), QDate::currentDate()));
    }
    if (rdProm->isChecked()) {
        // The amount as typed: a text that is no amount above zero prints nothing.
        const std::optional<vk::Decimal> valor = vk::ui::parseDecimal(edtValor->text().trimmed(), vk::ui::NumberFormat{});
        // The empty optional is tested first, since the later tests dereference it. The upper
        // limit is exclusive: 999999999999.99 passes and 1000000000000 is refused.
        if (!valor || *valor <= vk::Decimal() || valor->toDouble() >= 1e12) {
            aviso(QString::fromUtf8("Valor inválido."));
            return;
        }
        // Halves round away from zero, so 10.005 becomes 10.01. A non-empty return text is shown
        // to the user as a message.
        const QString m = vk::notas::PrintNotaProm(rdp, m_ctx, empresa, m_nota, valor->round(2, vk::Rounding::HalfAwayFromZero), previa);
        if (!m.isEmpty()) aviso(m);
        return;
    }
    // No document is defined for the delivery receipt.
    if (rdComprovanteEntrega->isChecked()) aviso(QString::fromUtf8("Comprovante de Entrega não tem documento definido."));
}

// The value 1 equals `QDialog::Accepted`, so a caller of `exec` gets that result from this button,
// whether or not something was printed.
void TfrmVendasBDv40_doc_auxiliar::btnVoltarClick() { done(1); }
