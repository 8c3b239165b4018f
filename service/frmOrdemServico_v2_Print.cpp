/*
 * Lets the user pick a print model for one service order and sends that order to a printer, a
 * preview, a PDF or an e-mail. Seleciona_Os must run before the dialog is shown, because showing
 * it runs FormActivate, which uses the order's status and the settings to decide which panel and
 * choices appear. The print button then dispatches on the radio that is both checked and visible,
 * while the Pdf and Email buttons go straight to ImprimeOS. ImprimeOS fills the customer's e-mail
 * addresses and the instalment text that ImprimeLayout and the sending callbacks read. Closing the
 * dialog stores the chosen text model and clears the order.
 */
#include "frmOrdemServico_v2_Print.h"

#include "service/rules/ImpressaoOrdem.h"
#include "LayoutOrdem.h"
#include "service/rules/NotaPromissoriaOrdem.h"
#include "ReciboOrdem.h"
#include "TextoOrdem.h"
#include "frmEtiquetasOS.h"

#include <core/frmEnviarEmail.h>
#include <core/frmRdp.h>
#include <core/ger_uteis.h>
#include <base/frmfuncvkq.h>
#include <data/ConfigGeral.h>
#include <data/ImpressorasPorComputador.h>
#include <data/Operacao.h>
#include <data/dtmAplicativo.h>
#include <data/dtmReceber.h>
#include <data/dtmGerencia.h>
#include <devices/frontend/LibFiscal.h>
#include <platform/os/Drives.h>
#include <platform/report/PageRenderer.h>
#include <platform/report/PreviewWindow.h>
#include <platform/ui/ModalDoor.h>
#include <pos/counter/qrpNotaPromis.h>

#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLineEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Builds a button that pai owns and deletes, so callers keep only a plain pointer. The object name
// repeats the member's name.
QPushButton* botao(QWidget* pai, QLayout* l, const char* nome, const QString& texto)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    l->addWidget(b);
    return b;
}

// The object name given here is a key, not decoration: botaoPorNome finds radios by it,
// FormActivate matches it against the visible choices, and ImprimeOS and done hand it to the
// vk::os rules. Renaming one breaks those lookups without a compile error. Radios with the same
// parent exclude each other, so each panel is its own group.
QRadioButton* radio(QWidget* pai, QLayout* l, const char* nome, const QString& texto)
{
    auto* r = new QRadioButton(texto, pai);
    r->setObjectName(QLatin1String(nome));
    l->addWidget(r);
    return r;
}

QFrame* painel(QWidget* pai, QLayout* l, const char* nome)
{
    auto* f = new QFrame(pai);
    f->setObjectName(QLatin1String(nome));
    f->setFrameShape(QFrame::StyledPanel);
    l->addWidget(f);
    return f;
}

} // namespace

// Builds the three model panels, then installs the callbacks that do the visible work (enviaJob,
// pergunta, mostraLayout, enviaPdf, mostraNota). They are members so that the printing methods
// reach windows only through them and can run with another function set, or with none, since each
// call is guarded. No order is needed yet; the lambdas read CodOrdem and EmailsCliente when they
// run.
TFrmOrdemServico_v2_Print::TFrmOrdemServico_v2_Print(const Contexto& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("FrmOrdemServico_v2_Print"));
    setWindowTitle(QString::fromUtf8("Impressão de Ordem de Serviço"));
    resize(760, 420);
    auto* raiz = new QVBoxLayout(this);
    tolBar = new QFrame(this);
    tolBar->setObjectName(QStringLiteral("tolBar"));
    auto* barra = new QHBoxLayout(tolBar);
    barra->setContentsMargins(0, 0, 0, 0);
    btnVoltar = botao(tolBar, barra, "btnVoltar", QStringLiteral("Voltar"));
    btnPrint = botao(tolBar, barra, "btnPrint", QString::fromUtf8("Imprimir ordem de serviço"));
    btnPromissoria = botao(tolBar, barra, "btnPromissoria", QString::fromUtf8("Imprimir nota promissória"));
    btnEmail = botao(tolBar, barra, "btnEmail", QStringLiteral("Email"));
    btnPdf = botao(tolBar, barra, "btnPdf", QStringLiteral("Pdf"));
    btnEtiqueta = botao(tolBar, barra, "btnEtiqueta", QStringLiteral("Imprimir etiquetas"));
    barra->addStretch();
    raiz->addWidget(tolBar);

    // Radios in pnlTexto can stay checked while another panel is shown, because exclusivity ends
    // at the panel. Code that acts on a choice must therefore test visibility too.
    pnlTexto = painel(this, raiz, "pnlTexto");
    auto* lt = new QVBoxLayout(pnlTexto);
    modeloOrdem = radio(pnlTexto, lt, "modeloOrdem", QString::fromUtf8("Ordem de serviço (135 colunas) "));
    modeloOrcamento = radio(pnlTexto, lt, "modeloOrcamento", QString::fromUtf8("Orçamento (135 Colunas)"));
    ModeloOrdem95 = radio(pnlTexto, lt, "ModeloOrdem95", QString::fromUtf8("Ordem de serviço (95 colunas)"));
    modeloOrcamento95 = radio(pnlTexto, lt, "modeloOrcamento95", QString::fromUtf8("Orçamento  (95 Colunas)"));
    modeloAutorizacao = radio(pnlTexto, lt, "modeloAutorizacao", QString::fromUtf8("Autorização do mecânico"));
    rdModoCupom3 = radio(pnlTexto, lt, "rdModoCupom3", QString::fromUtf8("Autorização serviço modo cupom"));
    rdOsModoCupom3 = radio(pnlTexto, lt, "rdOsModoCupom3", QStringLiteral("Ordem de servico modo cupom"));
    chkMeiaFolha = new QCheckBox(QString::fromUtf8("Impressão em meia folha"), pnlTexto);
    chkMeiaFolha->setObjectName(QStringLiteral("chkMeiaFolha"));
    lt->addWidget(chkMeiaFolha);

    pnlWin = painel(this, raiz, "pnlWin");
    auto* lw = new QVBoxLayout(pnlWin);
    modWinOs = radio(pnlWin, lw, "modWinOs", QString::fromUtf8("Ordem de Serviço "));
    modWinOrc = radio(pnlWin, lw, "modWinOrc", QString::fromUtf8("Orçamento "));
    modWinAut = radio(pnlWin, lw, "modWinAut", QString::fromUtf8("Autorização do mecânico"));
    rdModoCupom2 = radio(pnlWin, lw, "rdModoCupom2", QString::fromUtf8("Autorização serviço modo cupom"));
    rdOsModoCupom2 = radio(pnlWin, lw, "rdOsModoCupom2", QStringLiteral("Ordem de servico modo cupom"));

    PanMod01 = painel(this, raiz, "PanMod01");
    auto* l1 = new QVBoxLayout(PanMod01);
    ModeloOrdem01 = radio(PanMod01, l1, "ModeloOrdem01", QString::fromUtf8("Ordem de serviço"));
    ModeloOrcamento01 = radio(PanMod01, l1, "ModeloOrcamento01", QString::fromUtf8("Orçamento"));
    modeloAutorizacao01 = radio(PanMod01, l1, "modeloAutorizacao01", QString::fromUtf8("Autorização do mecânico"));
    rdModoCupom1 = radio(PanMod01, l1, "rdModoCupom1", QString::fromUtf8("Autorização serviço modo cupom"));
    rdOsModoCupom1 = radio(PanMod01, l1, "rdOsModoCupom1", QStringLiteral("Ordem de servico modo cupom"));
    raiz->addStretch();

    ConfigGeralStore& c = m_ctx.configuracao();
    // Only the word SEM hides the label button, in either case and with spaces around it: " sem "
    // hides it, while an empty setting leaves it visible.
    btnEtiqueta->setVisible(c.Busca_Valor_Referencia(QStringLiteral("edtEtiquetasOS")).trimmed().toUpper() != QLatin1String("SEM"));

    // EmailsCliente must already hold this order's addresses, which ImprimeOS sees to before it
    // calls this. The job runs first for all operations; afterwards os_email opens the mail
    // window, os_pdf opens the attached file if the job left a path, and os_print needs nothing
    // more.
    enviaJob = [this](const QString& instrucao, const QString& informativo, const QString& operacao) {
        TfrmEnviarEmail email(this);
        email.edtDestinatarios->setText(EmailsCliente);
        email.enviarEmail_PDF_ou_print(instrucao, informativo, operacao);
        if (operacao == QLatin1String("os_email")) email.mostra();
        else if (operacao == QLatin1String("os_pdf") && !email.edtAnexos->text().isEmpty())
            QDesktopServices::openUrl(QUrl::fromLocalFile(email.edtAnexos->text()));
    };
    pergunta = [this](const QString& t) { return m_ctx.dialogosEmUso()->Confirma(t, QStringLiteral("Pergunta"), 12); };

    connect(btnVoltar, &QPushButton::clicked, this, &TFrmOrdemServico_v2_Print::btnVoltarClick);
    connect(btnPrint, &QPushButton::clicked, this, &TFrmOrdemServico_v2_Print::btnPrintClick);
    connect(btnPdf, &QPushButton::clicked, this, [this] { ImprimeOS(QStringLiteral("os_pdf")); });
    connect(btnEmail, &QPushButton::clicked, this, [this] { ImprimeOS(QStringLiteral("os_email")); });
    connect(btnPromissoria, &QPushButton::clicked, this, [this] { ImprimeNotaPromissoria(CodOrdem); });
    // The order number is read at click time, so the button does nothing before Seleciona_Os or
    // after done has cleared the order.
    connect(btnEtiqueta, &QPushButton::clicked, this, [this] {
        if (CodOrdem <= 0) return;
        TfrmEtiquetasOS etiquetas(m_ctx, CodOrdem, this);
        vk::ui::execModal(etiquetas);
    });
    mostraLayout = [this](const vk::report::Document& layout) {
        vk::report::PreviewWindow preview(layout, this);
        preview.setWindowTitle(layout.title);
        vk::ui::execModal(preview);
    };
    // Used by ImprimeLayout for a PDF already written to disk; unlike enviaJob it sends no
    // instruction and only attaches the file.
    enviaPdf = [this](const QString& pdf) {
        TfrmEnviarEmail email(this);
        email.edtDestinatarios->setText(EmailsCliente);
        email.edtAnexos->setText(pdf);
        email.mostra();
    };
    mostraNota = [this](const vk::report::Document& nota) {
        vk::report::PreviewWindow preview(nota, this);
        preview.setWindowTitle(QStringLiteral("Nota Promissoria"));
        vk::ui::execModal(preview);
    };
}

// Returns false, with nothing shown, when a data module is absent, the order number is not
// positive, or the rules find no note for the order. True means the note was composed; a closed or
// empty company table does not stop it and merely leaves the two company labels as they were.
bool TFrmOrdemServico_v2_Print::ImprimeNotaPromissoria(int ordem)
{
    TdtmAplicativo* m = m_ctx.atual(&Contexto::aplicativo);
    TdtmReceber* r = m_ctx.atual(&Contexto::receber);
    if (!m || !r || ordem <= 0) return false;
    const vk::os::NotaPromissoriaOrdem n = vk::os::notaPromissoriaDaOrdem(*m, *r, ordem);
    if (!n.encontrada) return false;
    TqrpNotaPromis nota;
    nota.lblNota = n.numero;
    nota.lblValor = n.textos.lblValor;
    nota.lblDia = n.textos.lblDia;
    nota.lblMes = n.textos.lblMes;
    nota.lblAno = n.textos.lblAno;
    nota.lblDiaExtenso = n.textos.lblDiaExtenso;
    nota.lblExtenso1 = n.textos.lblExtenso1;
    nota.lblExtenso2 = n.textos.lblExtenso2;
    if (TdtmGerencia* g = m_ctx.atual(&Contexto::gerencia); g && g->tblEmpresa.Active() && !g->tblEmpresa.IsEmpty()) {
        nota.lblEmpresa2 = g->tblEmpresa.FieldByName(QStringLiteral("NOME")).AsString();
        nota.lblCnpjEmp = g->tblEmpresa.FieldByName(QStringLiteral("CNPJ")).AsString();
    }
    nota.lblEmitente = n.emitente;
    nota.lblCnpjemitente = n.documentoEmitente;
    nota.lblendEmitente = n.enderecoEmitente;
    nota.lblCidadeemitente = n.cidadeEmitente;
    nota.lblNro = n.venda;
    nota.lblDataCup = n.dataVenda;
    if (mostraNota) mostraNota(nota.prnModelo2());
    return true;
}

// The status goes back to 0 before the query, so order 0 cannot keep the status of the previous
// one. An order that is not found also ends at 0, since a value absent from the row converts to 0.
// FormActivate reads this status only once, so a call after the dialog is shown changes the order
// printed but not the choices offered.
void TFrmOrdemServico_v2_Print::Seleciona_Os(int ordem)
{
    CodOrdem = ordem;
    StatusOrdem = 0;
    if (ordem <= 0) return;
    StatusOrdem = m_ctx.modAplicativo()
                      .primeiraLinha(QStringLiteral("ORDEM_SERVICO"), QStringLiteral("COD_ORD = :n"), {{QStringLiteral("n"), ordem}},
                                     QStringLiteral("STATUS_ORD"))
                      .value(QStringLiteral("STATUS_ORD"))
                      .toInt();
}

// The guard matters because findChild with a null name matches whichever radio comes first, which
// would then be checked by mistake. An unknown name gives null, so callers test the result.
QRadioButton* TFrmOrdemServico_v2_Print::botaoPorNome(const QString& nome) const
{
    return nome.isEmpty() ? nullptr : findChild<QRadioButton*>(nome);
}

// Runs on the first show only; a later show keeps what the user has chosen. The flag also tells
// done that the settings were loaded and may be written back.
void TFrmOrdemServico_v2_Print::FormActivate()
{
    if (m_ativado) return;
    m_ativado = true;
    ConfigGeralStore& c = m_ctx.configuracao();
    // These two settings stay in members because the print methods choose their data and output
    // path from them later.
    ModeloOS = c.Busca_Valor_Referencia(QStringLiteral("EdtModeloOS"));
    ModeloImpressao = c.Busca_Valor_Referencia(QStringLiteral("edtModeloImpressaoOS"));
    const QString modeloPrint = c.Busca_Valor_Referencia(QStringLiteral("ModeloPrintOS"));
    // Everything starts hidden and each family reveals its own part; the e-mail button returns
    // only for the graphic family. A family with no branch below leaves all three panels hidden.
    btnEmail->setVisible(false);
    for (QFrame* p : {pnlTexto, pnlWin, PanMod01}) p->setVisible(false);
    const vk::os::Familia f = vk::os::familiaDoModelo(ModeloImpressao, ModeloOS);
    // Form 01 has a fixed starting choice and does not depend on the order's status, so it skips
    // the rest.
    if (f == vk::os::Familia::Form01) {
        PanMod01->setVisible(true);
        ModeloOrdem01->setChecked(true);
        return;
    }
    // The saved text model is checked whatever family is in use. With the graphic family it stays
    // checked inside the hidden text panel, which lets done write the same model back instead of
    // losing it.
    if (QRadioButton* b = botaoPorNome(vk::os::botaoDoModeloPrint(modeloPrint))) b->setChecked(true);
    chkMeiaFolha->setChecked(c.Busca_Valor_Referencia(QStringLiteral("chkMeiaFolha_OS")).toUpper() == QLatin1String("SIM"));
    modeloAutorizacao->setText(ModeloOS == QLatin1String("ASSISTENCIA") ? QString::fromUtf8("Autorização do técnico")
                                                                        : QString::fromUtf8("Autorização do mecânico"));
    QList<QRadioButton*> todos;
    vk::os::EscolhasPainel e;
    if (f == vk::os::Familia::Grafico) {
        btnEmail->setVisible(true);
        pnlWin->setVisible(true);
        todos = {modWinOs, modWinOrc, modWinAut, rdModoCupom2, rdOsModoCupom2};
        e = vk::os::escolhasGrafico(StatusOrdem);
    } else if (f == vk::os::Familia::Texto) {
        pnlTexto->setVisible(true);
        todos = {modeloOrdem, modeloOrcamento, ModeloOrdem95, modeloOrcamento95, modeloAutorizacao, rdModoCupom3, rdOsModoCupom3};
        e = vk::os::escolhasTexto(StatusOrdem, modeloPrint);
    }
    // Status narrows the choices by hiding radios, not by unchecking them. The selection on the
    // next line comes from the same rules and replaces the saved model when it names a radio of
    // the same panel; with no name, the saved one stands.
    for (QRadioButton* r : todos) r->setVisible(e.visiveis.contains(r->objectName()));
    if (QRadioButton* b = botaoPorNome(e.selecionado)) b->setChecked(true);
}

void TFrmOrdemServico_v2_Print::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    FormActivate();
}

// Each test needs isVisible as well as isChecked, since a hidden panel keeps its checked radio.
// Example: the graphic panel is shown and the saved text model left modeloOrdem checked;
// modeloOrdem is not visible, so the click passes it by and ends in ImprimeOS with os_print. A
// dialog that is not on screen has no visible radio and ends there too.
void TFrmOrdemServico_v2_Print::btnPrintClick()
{
    for (QRadioButton* r : {rdModoCupom1, rdModoCupom2, rdModoCupom3})
        if (r->isChecked() && r->isVisible()) return ImprimeRecibo(true);
    for (QRadioButton* r : {rdOsModoCupom1, rdOsModoCupom2, rdOsModoCupom3})
        if (r->isChecked() && r->isVisible()) return ImprimeRecibo(false);
    if (modeloAutorizacao->isChecked() && modeloAutorizacao->isVisible()) return ImprimeAutorizacaoTexto();
    if (modeloOrdem->isChecked() && modeloOrdem->isVisible()) return ImprimeOrdemTexto135(false);
    if (modeloOrcamento->isChecked() && modeloOrcamento->isVisible()) return ImprimeOrdemTexto135(true);
    if (ModeloOrdem95->isChecked() && ModeloOrdem95->isVisible()) return ImprimeOrdemTexto135(false, true);
    // One visibility test covers the panel because its radios are not hidden one by one. The two
    // coupon radios of this panel were already handled above.
    if (PanMod01->isVisible()) {
        if (modeloAutorizacao01->isChecked()) return ImprimeFormulario01(false, true);
        if (ModeloOrdem01->isChecked() || ModeloOrcamento01->isChecked()) return ImprimeFormulario01(ModeloOrcamento01->isChecked(), false);
    }
    if (modeloOrcamento95->isChecked() && modeloOrcamento95->isVisible()) return ImprimeOrdemTexto135(true, true);
    // The graphic radios have no test here: ImprimeOS and ImprimeLayout read them themselves.
    ImprimeOS(QStringLiteral("os_print"));
}

// Prints the authorization through the text printer form. It returns silently without an order,
// without the receivables module or when the order has no row. The last argument of dadosRecibo is
// true for every ModeloOS except ASSISTENCIA.
void TFrmOrdemServico_v2_Print::ImprimeAutorizacaoTexto()
{
    if (CodOrdem <= 0) return;
    TdtmReceber* clientes = m_ctx.atual(&Contexto::receber);
    if (!clientes) return;
    const vk::os::DadosRecibo d = vk::os::dadosRecibo(m_ctx.modAplicativo(), *clientes, CodOrdem, ModeloOS != QLatin1String("ASSISTENCIA"));
    if (d.ordem.isEmpty()) return;
    // The shared frmRdp is used when it exists; otherwise a temporary one is made. The pointer
    // proprio owns only the temporary one, so the shared form is not deleted here, and it must
    // stay in scope until the print call returns.
    std::unique_ptr<TfrmRdp> proprio;
    TfrmRdp* r = frmRdp;
    if (!r) {
        proprio = std::make_unique<TfrmRdp>();
        r = proprio.get();
    }
    vk::os::imprimeAutorizacaoTexto(*r, d, chkMeiaFolha->isChecked(), QDate::currentDate());
}

// Serves the 135 and the 95 column models, for order and budget alike: the data and options are
// the same and only the final print function differs.
void TFrmOrdemServico_v2_Print::ImprimeOrdemTexto135(bool orcamento, bool colunas95)
{
    if (CodOrdem <= 0) return;
    TdtmReceber* clientes = m_ctx.atual(&Contexto::receber);
    if (!clientes) return;
    vk::os::DadosRecibo d = vk::os::dadosRecibo(m_ctx.modAplicativo(), *clientes, CodOrdem, ModeloOS != QLatin1String("ASSISTENCIA"));
    if (d.ordem.isEmpty()) return;
    ConfigGeralStore& c = m_ctx.configuracao();
    const QString acres = c.Busca_Valor_Referencia(QStringLiteral("edtDescicaoAcres"));
    // The blank test trims but the text is used as typed. A setting of two spaces gives the
    // default label, while "Frete: " keeps its trailing space, which separates the label from the
    // value.
    d.descricaoAcrescimo = acres.trimmed().isEmpty() ? QString::fromUtf8("Acréscimo/Desconto: ") : acres;
    // Customer and title number together identify the instalments and the down payment of this
    // order.
    const int cliente = d.ordem.value(QStringLiteral("COD_CLI")).toInt();
    const QString titulo = d.ordem.value(QStringLiteral("NRO_TIT")).toString();
    vk::os::OpcoesTexto op;
    op.orcamento = orcamento;
    op.meiaFolha = chkMeiaFolha->isChecked();
    op.somenteComplemento = TextoParaBooleano(c.Busca_Valor_Referencia(QStringLiteral("chkImprimircompl_OS")));
    op.veiculoEmpresa = TextoParaBooleano(c.Busca_Valor_Referencia(QStringLiteral("chkVerVeiculoEmp")));
    std::unique_ptr<TfrmRdp> proprio;
    TfrmRdp* r = frmRdp;
    if (!r) {
        proprio = std::make_unique<TfrmRdp>();
        r = proprio.get();
    }
    // The conditional picks a function, so both functions must keep the same signature.
    const auto imprime = colunas95 ? vk::os::imprimeOrdemTexto95 : vk::os::imprimeOrdemTexto135;
    imprime(*r, d, op, vk::os::parcelasDoTitulo(*clientes, cliente, titulo), vk::os::entradaDoTitulo(*clientes, cliente, titulo), QDate::currentDate());
}

// Form 01 takes neither the half-sheet nor the company vehicle option, and no down payment, only
// the instalments. When autorizacao is true the caller passes orcamento as false.
void TFrmOrdemServico_v2_Print::ImprimeFormulario01(bool orcamento, bool autorizacao)
{
    if (CodOrdem <= 0) return;
    TdtmReceber* clientes = m_ctx.atual(&Contexto::receber);
    if (!clientes) return;
    vk::os::DadosRecibo d = vk::os::dadosRecibo(m_ctx.modAplicativo(), *clientes, CodOrdem, ModeloOS != QLatin1String("ASSISTENCIA"));
    if (d.ordem.isEmpty()) return;
    ConfigGeralStore& c = m_ctx.configuracao();
    const QString acres = c.Busca_Valor_Referencia(QStringLiteral("edtDescicaoAcres"));
    d.descricaoAcrescimo = acres.trimmed().isEmpty() ? QString::fromUtf8("Acréscimo/Desconto: ") : acres;
    vk::os::OpcoesTexto op;
    op.orcamento = orcamento;
    op.somenteComplemento = TextoParaBooleano(c.Busca_Valor_Referencia(QStringLiteral("chkImprimircompl_OS")));
    std::unique_ptr<TfrmRdp> proprio;
    TfrmRdp* r = frmRdp;
    if (!r) {
        proprio = std::make_unique<TfrmRdp>();
        r = proprio.get();
    }
    vk::os::imprimeFormulario01(*r, d, op, autorizacao,
                                vk::os::parcelasDoTitulo(*clientes, d.ordem.value(QStringLiteral("COD_CLI")).toInt(),
                                                         d.ordem.value(QStringLiteral("NRO_TIT")).toString()));
}

// Builds the coupon markup and sends it to the receipt printer: the mechanic's authorization when
// autorizacao is true, the order itself otherwise. The markup is cleared first, so an early return
// leaves it empty rather than holding the previous receipt.
void TFrmOrdemServico_v2_Print::ImprimeRecibo(bool autorizacao)
{
    MarcacaoRecibo.clear();
    if (CodOrdem <= 0) return;
    ConfigGeralStore& c = m_ctx.configuracao();
    vk::os::DadosRecibo d;
    if (TdtmReceber* r = m_ctx.atual(&Contexto::receber))
        d = vk::os::dadosRecibo(m_ctx.modAplicativo(), *r, CodOrdem, ModeloOS != QLatin1String("ASSISTENCIA"));
    // This also covers an absent receivables module, because d then keeps its empty order.
    if (d.ordem.isEmpty()) return;
    d.linhasEject = vk::os::linhasEjectRecibo(c.Busca_Valor_Referencia(QStringLiteral("Linha_Eject_CNF")));
    const QString acres = c.Busca_Valor_Referencia(QStringLiteral("edtDescicaoAcres"));
    d.descricaoAcrescimo = acres.trimmed().isEmpty() ? QString::fromUtf8("Acréscimo/Desconto: ") : acres;
    int modelo = vk::os::modeloRecibo(c.Busca_Valor_Referencia(QStringLiteral("Modelo_MdCupom")));
    const QString saida = c.Busca_Valor_Referencia(QStringLiteral("edtPortaMdCupom"));
    // The per-computer list is read only when the output setting is "config do pc", in any letter
    // case; another value is passed on with an empty list. The computer's name then goes to
    // saidaImpressao with both.
    const QString lista = saida.compare(QLatin1String("config do pc"), Qt::CaseInsensitive) == 0
                              ? c.Busca_Valor_ReferenciaMemo(QStringLiteral("memo_imp_pcs_MdCupom"))
                              : QString();
    QString porta;
    // Keep this call ahead of the logo test and the markup: both use modelo as it stands after the
    // call, and porta is empty until then.
    vk::os::saidaRecibo(vk::config::saidaImpressao(saida, lista, NomeDoComputador()), modelo, porta);
    vk::os::EmpresaRecibo e;
    if (m_ctx.gerencia && m_ctx.gerencia->tblEmpresa.Active() && !m_ctx.gerencia->tblEmpresa.IsEmpty()) {
        const auto campo = [this](const char* coluna) {
            const vk::db::Field f = m_ctx.gerencia->tblEmpresa.FindField(QLatin1String(coluna));
            return f.valid() ? f.AsString().trimmed() : QString();
        };
        // The values are matched to the fields by position, so this order must follow
        // EmpresaRecibo. DadosLayout's company in ImprimeLayout has a different order, with the
        // tax numbers before the phones. A column that does not exist gives an empty text.
        e = {campo("NOME"), campo("ENDERECO"), campo("BAIRRO"), campo("CIDADEUF"), campo("CEP"), campo("FONE1"), campo("CNPJ"), campo("IE")};
    }
    // The logo of model 10 only when its file is there; else the company's lines.
    QString logo = c.Busca_Valor_ReferenciaMemo(QStringLiteral("edtLogoNfce")).trimmed();
    // The local path serves only to check that the file exists; the markup receives the path as
    // configured.
    if (modelo != 10 || logo.isEmpty() || !QFileInfo::exists(vk::os::localPath(logo))) logo.clear();
    MarcacaoRecibo = autorizacao ? vk::os::marcacaoAutorizacao(d, e, modelo, logo) : vk::os::marcacaoReciboOrdem(d, e, modelo, logo);
    if (LibFiscal) LibFiscal->PrintMemo_em_Spooler_Serial(MarcacaoRecibo, porta, modelo);
}

// Takes os_print, os_pdf or os_email. The two shared texts are cleared before they are filled, so
// without the receivables module the previous customer's addresses and instalments are not reused.
void TFrmOrdemServico_v2_Print::ImprimeOS(const QString& operacao)
{
    if (CodOrdem <= 0) return;
    const QVariantMap h = m_ctx.modAplicativo().primeiraLinha(QStringLiteral("ORDEM_SERVICO"), QStringLiteral("COD_ORD = :n"),
                                                              {{QStringLiteral("n"), CodOrdem}}, QStringLiteral("COD_CLI, NRO_TIT"));
    const int cliente = h.value(QStringLiteral("COD_CLI")).toInt();
    const QString titulo = h.value(QStringLiteral("NRO_TIT")).toString();
    EmailsCliente.clear();
    TextoParcelas.clear();
    if (TdtmReceber* r = m_ctx.atual(&Contexto::receber)) {
        EmailsCliente = vk::os::emailsDoCliente(*r, cliente);
        TextoParcelas = vk::os::textoParcelas(vk::os::parcelasDoTitulo(*r, cliente, titulo), vk::os::entradaDoTitulo(*r, cliente, titulo));
    }
    // The workshop's graphic family: the external report program prints, makes the PDF or mails.
    if (ModeloOS != QLatin1String("ASSISTENCIA") && ModeloImpressao.trimmed().toUpper() == QLatin1String("MODO GRAFICO")) {
        QString botao;
        // The name stays empty when a coupon radio of the panel is chosen, which can happen here
        // through the Pdf and Email buttons.
        for (QRadioButton* r : {modWinOrc, modWinOs, modWinAut})
            if (r->isChecked()) botao = r->objectName();
        bool expedicao = false;
        // The question comes up only for printing, not for the authorization, and only with the
        // production setting on. PDF and e-mail go ahead with expedicao false and no prompt.
        if (operacao == QLatin1String("os_print") && botao != QLatin1String("modWinAut") &&
            TextoParaBooleano(m_ctx.configuracao().Busca_Valor_Referencia(QStringLiteral("chkOrdemProducao"))) && pergunta)
            expedicao = pergunta(botao == QLatin1String("modWinOrc") ? QString::fromUtf8("Imprimir orçamento de expedição ?")
                                                                    : QString::fromUtf8("Imprimir ordem de expedição ?"));
        // One job goes out per heading the rules return, all with the same order number,
        // instalment text and operation.
        for (const QString& cab : vk::os::cabecalhosDoJob(operacao, botao, expedicao))
            if (enviaJob) enviaJob(vk::os::instrucaoDoJob(CodOrdem, QStringLiteral("MECANICA"), cab), TextoParcelas, operacao);
    }
    if (vk::os::familiaComLayout(ModeloImpressao, ModeloOS)) ImprimeLayout(operacao);
    // The text models and the form-01 model come with their own printing.
}

// Call it through ImprimeOS, which has just filled TextoParcelas and EmailsCliente for this order.
// It gathers the data and images, chooses a layout by family, then previews it or writes a PDF for
// the mail.
void TFrmOrdemServico_v2_Print::ImprimeLayout(const QString& operacao)
{
    TdtmReceber* clientes = m_ctx.atual(&Contexto::receber);
    if (CodOrdem <= 0 || !clientes) return;
    ConfigGeralStore& c = m_ctx.configuracao();
    vk::os::AjustesImpressao a;
    a.recFezConc = TextoParaBooleano(c.Busca_Valor_Referencia(QStringLiteral("chkOsPrintRecFezConc")));
    a.somenteComplemento = c.Busca_Valor_Referencia(QStringLiteral("chkImprimircompl_OS")) == QLatin1String("SIM");
    vk::os::DadosLayout d = vk::os::dadosLayout(m_ctx.modAplicativo(), *clientes, CodOrdem, a);
    if (d.ordem.isEmpty()) return;
    if (TdtmGerencia* g = m_ctx.atual(&Contexto::gerencia); g && g->tblEmpresa.Active() && !g->tblEmpresa.IsEmpty()) {
        const auto campo = [g](const char* coluna) {
            const vk::db::Field f = g->tblEmpresa.FindField(QLatin1String(coluna));
            return f.valid() ? f.AsString().trimmed() : QString();
        };
        d.empresa = {campo("NOME"), campo("ENDERECO"), campo("BAIRRO"), campo("CIDADEUF"), campo("CEP"), campo("CNPJ"),
                     campo("IE"), campo("FONE1"), campo("FONE2"), campo("FAX"), campo("EMAIEL")};
    }
    const QString acres = c.Busca_Valor_Referencia(QStringLiteral("edtDescicaoAcres"));
    d.descricaoAcrescimo = acres.trimmed().isEmpty() ? QString::fromUtf8("Acréscimo/Desconto: ") : acres;
    d.textoParcelas = TextoParcelas;
    d.logoGrande = TextoParaBooleano(c.Busca_Valor_Referencia(QStringLiteral("chkLogoGrande")));
    if (TextoParaBooleano(c.Busca_Valor_Referencia(QStringLiteral("chkMemoOS_Ass")))) {
        const QVariantMap rodape = m_ctx.modAplicativo().primeiraLinha(QStringLiteral("CONFIG_GERAL"), QStringLiteral("CAMPO_REF = :k"),
                                                                        {{QStringLiteral("k"), QStringLiteral("MEMOOS_ASS")}},
                                                                        QStringLiteral("MEMO_CONTRATO"));
        // The footer is switched on by the row being there, not by its text, so a stored but blank
        // memo still counts as a footer.
        d.comRodape = !rodape.isEmpty();
        d.rodape = rodape.value(QStringLiteral("MEMO_CONTRATO")).toString();
    }
    // A picture named but not readable stops the print before the preview.
    QString erro;
    const QString foto = d.ordem.value(QStringLiteral("FOTO")).toString().trimmed();
    // A photo is optional: an empty path, the word NAO in either case, or a file that is not there
    // just prints without it. Only a photo file that exists and fails to load stops the print. The
    // logo is loaded first, so when it fails the photo is not tried and the message is the logo's.
    const bool temFoto = !foto.isEmpty() && foto.toUpper() != QLatin1String("NAO") && QFileInfo::exists(vk::os::localPath(foto));
    if (!vk::os::carregaImagem(c.BuscaTextoDuasChaves(QStringLiteral("edtImagemOS1"), QStringLiteral("edtImagemOS2")), d.logo, erro) ||
        (temFoto && !vk::os::carregaImagem(foto, d.foto, erro))) {
        m_ctx.dialogosEmUso()->Confirma(erro, QStringLiteral("Mensagem"), 3);
        return;
    }

    const QString familia = ModeloImpressao.trimmed().toUpper();
    const bool orcamento = modWinOrc->isChecked();
    const bool ordem = modWinOs->isChecked();
    const bool email = operacao == QLatin1String("os_email");
    vk::report::Document doc;
    bool paginaCheia = false;
    // MODO GRAFICO gets the full-page layout of the chosen model. MODO FORM MOD 04 gets the double
    // compact layout, except by e-mail, where it falls to the single compact one like the
    // remaining families.
    if (familia == QLatin1String("MODO GRAFICO")) {
        if (!orcamento && !ordem) return; // the authorization has no layout in this model
        doc = vk::os::layoutOrdem(orcamento ? vk::os::ModeloLayout::Orcamento : vk::os::ModeloLayout::Ordem, d);
        paginaCheia = true;
    } else if (familia == QLatin1String("MODO FORM MOD 04") && !email) {
        doc = vk::os::layoutCompactoDuplo(d, orcamento);
    } else {
        vk::os::OpcoesLayout o;
        o.orcamento = orcamento;
        doc = vk::os::layoutOrdem(vk::os::ModeloLayout::Compacto, d, o);
    }
    // Both os_print and os_pdf end in the preview; only os_email goes on to write a file.
    if (!email) {
        if (mostraLayout) mostraLayout(doc);
        // The production copy: the same layout once more, without its values.
        if (paginaCheia && TextoParaBooleano(c.Busca_Valor_Referencia(QStringLiteral("chkOrdemProducao"))) && mostraLayout) {
            vk::os::OpcoesLayout o;
            o.producao = true;
            mostraLayout(vk::os::layoutOrdem(orcamento ? vk::os::ModeloLayout::Orcamento : vk::os::ModeloLayout::Ordem, d, o));
        }
        return;
    }
    // The PDF for the mail is the report engine's own.
    const QString pasta = vk::os::localPath(QStringLiteral("C:\\drivevkq\\tmp"));
    QDir().mkpath(pasta);
    // The name depends only on the kind and the order: budget 123 gives Orcamento_123.pdf,
    // anything else OrdemServico_123.pdf. Mailing the same order again therefore uses the same
    // path.
    const QString pdf = QDir(pasta).filePath((orcamento ? QStringLiteral("Orcamento_") : QStringLiteral("OrdemServico_")) + QString::number(CodOrdem) +
                                             QStringLiteral(".pdf"));
    if (!vk::report::writePdf(doc, pdf, &erro)) {
        m_ctx.dialogosEmUso()->Confirma(QString::fromUtf8("Não foi possível gerar o PDF da ordem de serviço."), QStringLiteral("Mensagem"), 3);
        return;
    }
    if (enviaPdf) enviaPdf(pdf);
}

void TFrmOrdemServico_v2_Print::btnVoltarClick()
{
    reject();
}

// Closing by button, Escape or the window frame passes through here, as QDialog's reject calls
// done. The settings are written once, and only if FormActivate ran; otherwise the empty fields of
// a dialog that was not shown would replace the stored values.
void TFrmOrdemServico_v2_Print::done(int r)
{
    if (!m_fechado && m_ativado) {
        m_fechado = true;
        QString modelo;
        // Exclusivity leaves at most one of these checked. With a text coupon radio chosen none
        // is, so modelo stays empty and the stored model is kept.
        for (QRadioButton* b : {modeloOrdem, modeloOrcamento, ModeloOrdem95, modeloOrcamento95, modeloAutorizacao})
            if (b->isChecked()) modelo = vk::os::modeloPrintDoBotao(b->objectName());
        // The same Operacao spans both writes: it is prepared before them and handed to gravou
        // after them, so a new setting belongs between the two.
        Operacao op(m_ctx);
        op.aplicativo();
        ConfigGeralStore& c = m_ctx.configuracao();
        if (!modelo.isEmpty()) c.Grava_Valor_Referencia(QStringLiteral("ModeloPrintOS"), modelo);
        c.Grava_Valor_Referencia(QStringLiteral("chkMeiaFolha_OS"), chkMeiaFolha->isChecked() ? QStringLiteral("SIM") : QStringLiteral("NAO"));
        Tger_uteis::gravou(op);
        // With the order at 0, the print methods return at once if called after closing. Neither
        // flag is reset here, so each new printing session needs a new dialog.
        Seleciona_Os(0);
    }
    QDialog::done(r);
}

// Enter clicks the focused button and otherwise moves to the next field. Returning here keeps
// QDialog from pressing its default button, which could print while the user is only stepping
// through the choices. Other keys, Escape included, keep QDialog's handling.
void TFrmOrdemServico_v2_Print::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        if (auto* b = qobject_cast<QPushButton*>(focusWidget())) b->click();
        else focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}
