/*
 * Adds a command menu to the settings window and builds three hidden panels over it, for leaving
 * contingency, voiding numbers and exporting XML. A menu entry prepares and shows a panel, and its
 * confirm button reads the fields and calls an emitter made for that one command; entering
 * contingency needs only a question, and reprinting opens the console window instead. The voiding
 * and export panels serve both NF-e and CT-e: the entry stores the kind in TipoDocumento and the
 * confirm button reads it back, so it must be set before the panel is used. The contingency state
 * itself lives in the settings table.
 */
#include "ComandosConfiNFE.h"

#include "RegistroDocumento.h"
#include "frmConfiNFE.h"
#include "frmPrintNotasQel.h"

#include <core/Mensagens.h>
#include <base/frmfuncvkq.h>
#include <core/frmAvisoAbertura.h>
#include <data/Operacao.h>
#include <data/dtmNFE.h>
#include <platform/db/Field.h>
#include <platform/db/Table.h>
#include <platform/ui/ModalDoor.h>

#include <QCheckBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

namespace vk::nfe {

namespace {

// Adds one row to a panel's grid, label in column 0 and field in column 1. The label is handed
// back through lbl only for rows whose caption changes with the document kind. The parent widget
// owns both.
QLineEdit* edit(QWidget* pai, QGridLayout* g, int linha, const QString& rotulo, const char* nome, QLabel** lbl = nullptr)
{
    auto* l = new QLabel(rotulo, pai);
    if (lbl) *lbl = l;
    auto* e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    g->addWidget(l, linha, 0);
    g->addWidget(e, linha, 1);
    return e;
}

// The button isn't placed in any layout here; the caller puts it in the grid.
QPushButton* botao(QWidget* pai, const char* nome, const QString& texto)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    return b;
}

// The panel lies over the window's other controls, so it fills its own background; otherwise they
// would show through. It starts hidden, and the command that uses it shows it.
QFrame* painel(QWidget* pai, const char* nome)
{
    auto* p = new QFrame(pai);
    p->setObjectName(QLatin1String(nome));
    p->setFrameShape(QFrame::Box);
    p->setAutoFillBackground(true);
    p->hide();
    return p;
}

int numero(const QLineEdit* e)
{
    // The leading "0" makes an empty field read as 0, and the cut to nine digits keeps the result
    // within an int, since 999999999 is below 2147483647. "1.234" gives 1234.
    return (QStringLiteral("0") + SoNumeros(e->text()).left(9)).toInt();
}

} // namespace

// A fresh emitter of a command, with an empty record of its own.
struct ComandosConfiNFE::Emissor {
    // Must stay declared before nfe: members are built in declaration order and nfe's constructor
    // receives this record. It is also destroyed after nfe.
    RegistroDocumento registro;
    EmissorNfe nfe;
    std::unique_ptr<EmissorCte> cte;
    // Only the NF-e emitter gets the record and the IBGE tables; the CT-e one is made from the
    // data module and the clock alone.
    Emissor(TdtmNFE& m, RelogioNfe& r, TabelasIbge* i) : nfe(m, registro, r, i), cte(criaEmissorCte(m, r)) {}
};

// The window becomes the parent of this object and of the panels, so it must already have its main
// menu and its reprint button when this runs. The console function is only stored; it is called
// when a reprint is asked for.
ComandosConfiNFE::ComandosConfiNFE(TfrmConfiNFE& janela, TdtmNFE& nfe, std::function<TfrmPrintNotasQel*()> console,
                                   RelogioNfe& relogio, TabelasIbge* ibge)
    : QObject(&janela), m_janela(janela), m_nfe(nfe), m_console(std::move(console)), m_relogio(relogio), m_ibge(ibge)
{
    QMenu* menu = janela.mnuPrincipal->addMenu(QStringLiteral("Comandos úteis"));
    QMenu* nfeMenu = menu->addMenu(QStringLiteral("Comandos para NFE"));
    nfeMenu->addAction(QStringLiteral("Inutilizar número de nota fiscal "), this, [this] { InutilizarNumero(QStringLiteral("NFE")); })
        ->setObjectName(QStringLiteral("InutilizarNFE1"));
    nfeMenu->addAction(QStringLiteral("Reimprimir notas fiscais canceladas"), this, [this] { ReimprimirCanceladas(QStringLiteral("NFE")); })
        ->setObjectName(QStringLiteral("ReimprimirNFE1"));
    nfeMenu->addAction(QStringLiteral("Exportar arquivos XML"), this, [this] { ExportarXml(QStringLiteral("NFE")); })
        ->setObjectName(QStringLiteral("ExportarXmlNFE1"));
    nfeMenu->addAction(QStringLiteral("Entrar / Sair de modo contingência "), this, [this] { EntrarSairContingencia(); })
        ->setObjectName(QStringLiteral("Contingencia1"));
    QMenu* cteMenu = menu->addMenu(QStringLiteral("Comandos para CTE"));
    cteMenu->addAction(QStringLiteral("Inutilizar número de CTE"), this, [this] { InutilizarNumero(QStringLiteral("CTE")); })
        ->setObjectName(QStringLiteral("InutilizarCTE1"));
    cteMenu->addAction(QStringLiteral("Reimprimir CTE cancelados"), this, [this] { ReimprimirCanceladas(QStringLiteral("CTE")); })
        ->setObjectName(QStringLiteral("ReimprimirCTE1"));
    cteMenu->addAction(QStringLiteral("Exportar arquivos XML"), this, [this] { ExportarXml(QStringLiteral("CTE")); })
        ->setObjectName(QStringLiteral("ExportarXmlCTE1"));
    connect(janela.btnReimprimirCanceladas, &QPushButton::clicked, this, [this] { ReimprimirCanceladas(QStringLiteral("NFE")); });

    // Leaving contingency.
    pnlContingencia = painel(&janela, "pnlContingencia");
    {
        // A layout built with the panel as parent installs itself there; the braces let each panel
        // reuse the name g.
        auto* g = new QGridLayout(pnlContingencia);
        edtJustificativaCont = edit(pnlContingencia, g, 0, QStringLiteral("Justificativa"), "edtJustificativaCont");
        edtFormInicial = edit(pnlContingencia, g, 1, QStringLiteral("Formulário de segurança inicial"), "edtFormInicial");
        edtFormFinal = edit(pnlContingencia, g, 2, QStringLiteral("Formulário de segurança final"), "edtFormFinal");
        btnConfirmaCont = botao(pnlContingencia, "btnConfirmaCont", QStringLiteral("Confirmar"));
        btnCancelaCont = botao(pnlContingencia, "btnCancelaCont", QStringLiteral("Cancelar"));
        g->addWidget(btnConfirmaCont, 3, 0);
        g->addWidget(btnCancelaCont, 3, 1);
        // This panel gets a fixed size because EntrarSairContingencia only moves it; the other two
        // are sized by preenche each time they open.
        pnlContingencia->resize(520, 170);
    }
    // Voiding a range.
    pnlInutiliza = painel(&janela, "pnlInutiliza");
    {
        auto* g = new QGridLayout(pnlInutiliza);
        edtJustificativaInut = edit(pnlInutiliza, g, 0, QStringLiteral("Justificativa"), "edtJustificativaInut");
        edtNotaInicial = edit(pnlInutiliza, g, 1, QStringLiteral("Nota fiscal inicial"), "edtNotaInicial", &lblNotaInicial);
        edtNotaFinal = edit(pnlInutiliza, g, 2, QStringLiteral("Nota fiscal final"), "edtNotaFinal", &lblNotaFinal);
        edtAnoInut = edit(pnlInutiliza, g, 3, QStringLiteral("Ano de Inutilização"), "edtAnoInut");
        edtSerieInut = edit(pnlInutiliza, g, 4, QStringLiteral("Serie"), "edtSerieInut");
        edtModeloInut = edit(pnlInutiliza, g, 5, QStringLiteral("Modelo"), "edtModeloInut");
        // The model is set only here, so a value typed later stays for the next voiding. It is
        // read for NF-e alone; the CT-e call passes 57 itself.
        edtModeloInut->setText(QStringLiteral("55"));
        btnConfirmaInut = botao(pnlInutiliza, "btnConfirmaInut", QStringLiteral("Confirmar"));
        btnCancelaInut = botao(pnlInutiliza, "btnCancelaInut", QStringLiteral("Cancelar"));
        g->addWidget(btnConfirmaInut, 6, 0);
        g->addWidget(btnCancelaInut, 6, 1);
        // The empty row below the buttons takes the spare height when the panel is stretched over
        // the window, which keeps the fields together at the top.
        g->setRowStretch(7, 1);
    }
    // XML export.
    pnlExporta = painel(&janela, "pnlExporta");
    {
        auto* g = new QGridLayout(pnlExporta);
        edtEndereco = edit(pnlExporta, g, 0, QStringLiteral("Endereço"), "edtEndereco");
        lblSelecionar = new QLabel(QStringLiteral("Selecionar notas"), pnlExporta);
        g->addWidget(lblSelecionar, 1, 0);
        chkSelecionarNotas = new QCheckBox(QStringLiteral("Selecionar Notas"), pnlExporta);
        chkSelecionarNotas->setObjectName(QStringLiteral("chkSelecionarNotas"));
        g->addWidget(chkSelecionarNotas, 1, 1);
        chkEmpresaAtiva = new QCheckBox(QStringLiteral("Selecionar empresa ativa"), pnlExporta);
        chkEmpresaAtiva->setObjectName(QStringLiteral("chkEmpresaAtiva"));
        g->addWidget(chkEmpresaAtiva, 2, 1);
        edtExpInicial = edit(pnlExporta, g, 3, QStringLiteral("Nota inicial"), "edtExpInicial", &lblExpInicial);
        edtExpFinal = edit(pnlExporta, g, 4, QStringLiteral("Nota final"), "edtExpFinal", &lblExpFinal);
        g->addWidget(new QLabel(QStringLiteral("Data inicial"), pnlExporta), 5, 0);
        dtExpInicial = new QDateEdit(pnlExporta);
        dtExpInicial->setObjectName(QStringLiteral("dtExpInicial"));
        dtExpInicial->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        dtExpInicial->setCalendarPopup(true);
        g->addWidget(dtExpInicial, 5, 1);
        g->addWidget(new QLabel(QStringLiteral("Data final"), pnlExporta), 6, 0);
        dtExpFinal = new QDateEdit(pnlExporta);
        dtExpFinal->setObjectName(QStringLiteral("dtExpFinal"));
        dtExpFinal->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        dtExpFinal->setCalendarPopup(true);
        g->addWidget(dtExpFinal, 6, 1);
        chkEnviarXml = new QCheckBox(QStringLiteral("Enviar XML"), pnlExporta);
        chkEnviarXml->setObjectName(QStringLiteral("chkEnviarXml"));
        // This box and the next one are passed on only by the NF-e export; the CT-e export doesn't
        // read them.
        chkEnviarXml->setChecked(true);
        chkXmlProtocolo = new QCheckBox(QStringLiteral("Enviar XML com protocolo"), pnlExporta);
        chkXmlProtocolo->setObjectName(QStringLiteral("chkXmlProtocolo"));
        g->addWidget(chkEnviarXml, 7, 1);
        g->addWidget(chkXmlProtocolo, 8, 1);
        lblTotal = new QLabel(QStringLiteral("Total notas:"), pnlExporta);
        lblEnviadas = new QLabel(QStringLiteral("Enviadas:"), pnlExporta);
        lblProcessadas = new QLabel(QStringLiteral("Processadas:"), pnlExporta);
        g->addWidget(lblTotal, 9, 0);
        g->addWidget(lblEnviadas, 9, 1);
        g->addWidget(lblProcessadas, 10, 1);
        btnConfirmaExp = botao(pnlExporta, "btnConfirmaExp", QStringLiteral("Confirmar"));
        btnCancelaExp = botao(pnlExporta, "btnCancelaExp", QStringLiteral("Cancelar"));
        g->addWidget(btnConfirmaExp, 11, 0);
        g->addWidget(btnCancelaExp, 11, 1);
        g->setRowStretch(12, 1);
        // The number range follows "Selecionar Notas" alone.
        edtExpInicial->setEnabled(false);
        edtExpFinal->setEnabled(false);
        // toggled fires only on a change, so the unchecked start state had to be applied by hand
        // above.
        connect(chkSelecionarNotas, &QCheckBox::toggled, this, [this](bool on) {
            edtExpInicial->setEnabled(on);
            edtExpFinal->setEnabled(on);
        });
    }
    connect(btnConfirmaCont, &QPushButton::clicked, this, &ComandosConfiNFE::btnConfirmaContingenciaClick);
    // The cancel buttons only hide their panel. The contingency and voiding fields are refilled
    // the next time their panel opens, while the export fields keep what was typed.
    connect(btnCancelaCont, &QPushButton::clicked, pnlContingencia, &QWidget::hide);
    connect(btnConfirmaInut, &QPushButton::clicked, this, &ComandosConfiNFE::btnConfirmaInutilizacaoClick);
    connect(btnCancelaInut, &QPushButton::clicked, pnlInutiliza, &QWidget::hide);
    connect(btnConfirmaExp, &QPushButton::clicked, this, &ComandosConfiNFE::btnConfirmaExportacaoClick);
    connect(btnCancelaExp, &QPushButton::clicked, pnlExporta, &QWidget::hide);
}

ComandosConfiNFE::~ComandosConfiNFE() = default;

// The caller owns the result, and it lives as long as the caller holds it: for a single statement
// in the contingency commands, for the whole loop in the export. No record is carried over from
// one command to the next.
std::unique_ptr<ComandosConfiNFE::Emissor> ComandosConfiNFE::novoEmissor()
{
    return std::make_unique<Emissor>(m_nfe, m_relogio, m_ibge);
}

void ComandosConfiNFE::preenche(QFrame* p)
{
    // The inset is 8 pixels at the sides and bottom and 40 at the top, so a window of 800 by 600
    // gives a panel of 784 by 552. The size is taken now and doesn't follow a later resize of the
    // window.
    p->setGeometry(m_janela.rect().adjusted(8, 40, -8, -8));
    p->show();
    // Raised because the panel must lie above the window's other children and any panel still
    // open.
    p->raise();
}

void ComandosConfiNFE::EntrarSairContingencia()
{
    vk::db::Table& config = m_nfe.tblConfigNFE();
    // A stored 2 means contingency is on, so the command becomes the way out and only opens the
    // panel; btnConfirmaContingenciaClick does the rest. Any other value takes the way in below.
    if (config.FieldByName(QStringLiteral("CONTINGENCIA")).AsInteger() == 2) {
        edtJustificativaCont->clear();
        edtFormInicial->setText(QStringLiteral("0"));
        edtFormFinal->setText(QStringLiteral("0"));
        pnlContingencia->move(350, 55);
        pnlContingencia->show();
        pnlContingencia->raise();
        return;
    }
    if (!ConfirmaSimNao(QStringLiteral("Entrar em modo contingência?"))) return;
    // The temporary emitter is gone at the end of this statement, before the operation on the
    // settings table begins. The three empty texts are the form numbers and the justification,
    // which are given only on leaving.
    novoEmissor()->nfe.Contigencia(QStringLiteral("2"), QString(), QString(), QString());
    Operacao op(Contexto::daNfe(m_nfe));
    op.nfe();
    config.Edit();
    config.FieldByName(QStringLiteral("CONTINGENCIA")).setValue(2);
    config.Post();
    // The edit takes effect through the operation's commit, and a refusal is shown with its
    // reason.
    if (const vk::Gravacao g = op.commit(); !g) vk::ui::ShowMessage(g.motivo());
}

void ComandosConfiNFE::btnConfirmaContingenciaClick()
{
    // The emitter is told "0" here while the table stores 1 below. The two codes are separate; for
    // EntrarSairContingencia it matters only that the stored value is no longer 2.
    novoEmissor()->nfe.Contigencia(QStringLiteral("0"), edtFormInicial->text(), edtFormFinal->text(), edtJustificativaCont->text());
    vk::db::Table& config = m_nfe.tblConfigNFE();
    Operacao op(Contexto::daNfe(m_nfe));
    op.nfe();
    config.Edit();
    config.FieldByName(QStringLiteral("CONTINGENCIA")).setValue(1);
    config.Post();
    if (const vk::Gravacao g = op.commit(); !g) vk::ui::ShowMessage(g.motivo());
    pnlContingencia->hide();
}

// One panel serves both kinds, so the captions are set on every opening and the previous range is
// cleared.
void ComandosConfiNFE::InutilizarNumero(const QString& tipo)
{
    const bool cte = tipo == QLatin1String("CTE");
    lblNotaInicial->setText(cte ? QStringLiteral("CTE inicial") : QStringLiteral("Nota fiscal inicial"));
    lblNotaFinal->setText(cte ? QStringLiteral("CTE final") : QStringLiteral("Nota fiscal final"));
    edtJustificativaInut->clear();
    edtNotaInicial->setText(QStringLiteral("0"));
    edtNotaFinal->setText(QStringLiteral("0"));
    // The year comes from the injected clock, not straight from the system date, so a replaced
    // clock also governs this default.
    edtAnoInut->setText(QString::number(m_relogio.agora().date().year()));
    edtSerieInut->setText(QStringLiteral("0"));
    // btnConfirmaInutilizacaoClick chooses the emitter by this value. ExportarXml writes the same
    // member, so the command opened last decides.
    TipoDocumento = tipo;
    preenche(pnlInutiliza);
}

void ComandosConfiNFE::btnConfirmaInutilizacaoClick()
{
    // Only the last two characters are sent: "2024" becomes "24".
    const QString ano = edtAnoInut->text().trimmed().right(2);
    const int primeiro = numero(edtNotaInicial), ultimo = numero(edtNotaFinal), serie = numero(edtSerieInut);
    auto e = novoEmissor();
    // The argument orders differ: the CT-e call passes the first number before the last, the NF-e
    // call the last before the first. Take care when changing either.
    if (TipoDocumento == QLatin1String("CTE"))
        e->cte->InutilizacaoCte(QStringLiteral("ENVIAR"), edtJustificativaInut->text(), primeiro, ultimo, serie, 57, ano);
    else
        e->nfe.InutilizacaoNFE(QStringLiteral("ENVIAR"), edtJustificativaInut->text(), numero(edtModeloInut), ano, serie, ultimo, primeiro);
    // Ready for the next range.
    edtNotaInicial->setText(QString::number(ultimo + 1));
    // After a range of 10 to 15 the panel stays open with 16 as the first number and 0 as the
    // last.
    edtNotaFinal->setText(QStringLiteral("0"));
}

void ComandosConfiNFE::ReimprimirCanceladas(const QString& tipo)
{
    TfrmPrintNotasQel* console = m_console ? m_console() : nullptr;
    // With no console function, or one that returns null, the command ends silently.
    if (!console) return;
    console->TipoDocumento = tipo;
    const bool cte = tipo == QLatin1String("CTE");
    vk::db::Query& lista = cte ? console->qryCteCancelado : console->qryCanceladas;
    // The query belongs to the console and may still be open from earlier use, so it is closed
    // before its text is replaced.
    lista.Close();
    lista.setSql(cte ? QStringLiteral("select * from DANFECTE\n\nwhere status_cte=6 or status_cte=7\n\n\norder by Data_envio desc,Nro_Cte")
                     : QStringLiteral("select * from DANFENFE\n\nwhere status_nfe=6 or status_nfe=7\n\n\norder by Data_envio desc,Nro_Nota"));
    // The connection is asked for before the query is opened.
    m_nfe.dtmConectBanco(true);
    lista.Open();
    // The call returns only when the window is closed, so the list stays open while its rows are
    // on screen and is closed afterwards.
    vk::ui::execModal(*console);
    lista.Close();
}

void ComandosConfiNFE::ExportarXml(const QString& tipo)
{
    // Choosing the same entry again closes the panel. Choosing the other kind while it is open
    // goes on and relabels it.
    if (pnlExporta->isVisible() && TipoDocumento == tipo) {
        pnlExporta->hide();
        return;
    }
    const bool cte = tipo == QLatin1String("CTE");
    lblSelecionar->setText(cte ? QStringLiteral("Selecionar CTE") : QStringLiteral("Selecionar notas"));
    lblExpInicial->setText(cte ? QStringLiteral("CTE inicial") : QStringLiteral("Nota inicial"));
    lblExpFinal->setText(cte ? QStringLiteral("CTE final") : QStringLiteral("Nota final"));
    lblTotal->setText(cte ? QStringLiteral("Total CTE:") : QStringLiteral("Total notas:"));
    TipoDocumento = tipo;
    preenche(pnlExporta);
}

void ComandosConfiNFE::btnConfirmaExportacaoClick()
{
    const bool cte = TipoDocumento == QLatin1String("CTE");
    // The notice window may not exist, hence the test here and again before hiding it.
    if (frmAvisoAbertura) vk::ui::showNow(*frmAvisoAbertura);
    // Both ends of the period are inclusive. Values are bound by name, so each condition added to
    // the text below must insert its own value into this map.
    QVariantMap p{{QStringLiteral("di"), dtExpInicial->date()}, {QStringLiteral("df"), dtExpFinal->date()}};
    QString onde = QStringLiteral("DATA_ENVIO >= :di AND DATA_ENVIO <= :df");
    if (chkSelecionarNotas->isChecked()) {
        onde += cte ? QStringLiteral(" AND NRO_CTE >= :ni AND NRO_CTE <= :nf") : QStringLiteral(" AND NRO_NOTA >= :ni AND NRO_NOTA <= :nf");
        p.insert(QStringLiteral("ni"), numero(edtExpInicial));
        p.insert(QStringLiteral("nf"), numero(edtExpFinal));
    }
    if (chkEmpresaAtiva->isChecked()) {
        onde += QStringLiteral(" AND COD_FILIAL = :f");
        const QString digitos = SoNumeros(m_nfe.tblConfigNFE().FieldByName(QStringLiteral("CNPJ_EMI")).AsString());
        // Positions 9 to 14 of the CNPJ, branch and check digits, are compared with COD_FILIAL as
        // a number: an ending of 000181 gives 181. The leading "0" turns an empty CNPJ into 0
        // instead of a failed conversion.
        p.insert(QStringLiteral("f"), (QStringLiteral("0") + digitos.mid(8, 6)).toLongLong());
    }
    onde += cte ? QStringLiteral(" AND STATUS_CTE > 1") : QStringLiteral(" AND STATUS_NFE > 1");
    const QString chaveCol = cte ? QStringLiteral("CHAVE_CTE") : QStringLiteral("CHAVE_NFE");
    QList<QVariantMap> linhas;
    // Rows with a blank access key are left out before counting, so the total shown covers only
    // documents that are really passed to the emitter.
    for (const QVariantMap& l : m_nfe.linhas(cte ? QStringLiteral("DANFECTE") : QStringLiteral("DANFENFE"), onde, p))
        if (!vk::db::Field::textOf(l.value(chaveCol)).trimmed().isEmpty()) linhas << l;
    lblTotal->setText((cte ? QStringLiteral("Total CTE: ") : QStringLiteral("Total Notas: ")) + QString::number(linhas.size()));
    const QString pasta = IncluiBarra(edtEndereco->text().trimmed());
    int enviadas = 0;
    // One emitter serves the whole export instead of one per document.
    auto e = novoEmissor();
    for (const QVariantMap& l : linhas) {
        // The same counter feeds both labels: "Enviadas" is set before the export call and
        // "Processadas" after it.
        ++enviadas;
        lblEnviadas->setText(QStringLiteral("Enviadas: ") + QString::number(enviadas));
        const QString chave = vk::db::Field::textOf(l.value(chaveCol)).trimmed();
        // The NF-e series is reduced to its digits with a "0" in front, so a blank series becomes
        // 0; the CT-e number and series are converted directly.
        if (cte)
            e->cte->ExportXML(chave, pasta, l.value(QStringLiteral("NRO_CTE")).toInt(), l.value(QStringLiteral("SERIE_CTE")).toInt());
        else
            e->nfe.ExportXML(chave, pasta, l.value(QStringLiteral("NRO_NOTA")).toInt(),
                             (QStringLiteral("0") + SoNumeros(vk::db::Field::textOf(l.value(QStringLiteral("SERIE_NOTA"))))).toInt(),
                             chkEnviarXml->isChecked(), chkXmlProtocolo->isChecked());
        lblProcessadas->setText(QStringLiteral("Processadas: ") + QString::number(enviadas));
    }
    // Frees the emitter before the closing message, which would otherwise keep it alive until the
    // user answers.
    e.reset();
    if (frmAvisoAbertura) frmAvisoAbertura->hide();
    vk::ui::ShowMessage(QStringLiteral("Exportacao de ") + QString::number(linhas.size()) +
                        (cte ? QStringLiteral(" CTE para o endereço: ") : QStringLiteral(" notas fiscais para o endereço: ")) +
                        QLatin1Char('\n') + pasta);
    pnlExporta->hide();
}

} // namespace vk::nfe
