/*
 * Sends product data to the label scales of four makers, one tab page for each, with the page
 * number 0 to 3 used as the index everywhere. The tables at the top drive the settings panels: an
 * entry's key names its edit and its value in configBalanca, which is read from the ini file at
 * the first activation and written back by Confirma. exporta() runs the text export or the
 * spreadsheet export for its page, both reporting through one progress callback, and then shows
 * the error or the final message. Closing the window stores the current page, and the next
 * activation opens on it.
 */
#include "frmMerComunicaBalanca.h"

#include <core/FileExcel.h>
#include "registers/common/CriaControle.h"

#include <core/ger_uteis.h>
#include <data/ConfigGeral.h>
#include <data/Operacao.h>
#include <data/dtmAplicativo.h>
#include <platform/ui/Align.h>
#include <platform/ui/ModalDoor.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

using vk::balanca::Fabricante;
using vk::ui::Align;

namespace {

// One line of a maker's settings panel: the configuration key, the caption and the tooltip. The
// key is converted as Latin-1 and the other two as UTF-8, so a key must stay plain ASCII.
struct CampoConfig {
    const char* chave;
    const char* rotulo;
    const char* dica;
};

// Gives the settings of a page in the order they appear on the panel, from top to bottom. The
// lists are static, so the returned reference stays valid; a page outside 0 to 2 gets the empty
// list.
const std::vector<CampoConfig>& camposDe(int pagina)
{
    static const std::vector<CampoConfig> filizola{
        {"Endereco", "Endereço do sistema da balança", ""}, {"Cadastro", "Arquivo cadastro", ""}, {"Setor", "Arquivo setor", ""},
        {"TCod", "Tamanho do código", ""},  {"TNome", "Tamanho do nome", ""},     {"TPreco", "Tamanho do preço", ""},
        {"TVal", "Tamanho da validade", ""}, {"TSNome", "Tamanho do nome", ""},   {"TSInd", "Tamanho do índice", ""},
        {"TSTecla", "Tamanho da tecla", ""}};
    // The suffixes keep the edits' object names apart, since all panels live in one window:
    // edtTCod here becomes edtTCod_t. The same stem can carry another meaning: TSNome is a name
    // length for Filizola, while TSNome_t is the department of the items.
    static const std::vector<CampoConfig> toledo{
        {"Endereco_t", "Endereço do sistema da balança", ""}, {"Cadastro_t", "Arquivo cadastro", ""},
        {"TCod_t", "Tamanho do código", ""},  {"TNome_t", "Tamanho do nome", ""},  {"TPreco_t", "Tamanho do preço", ""},
        {"TVal_t", "Tamanho da validade", ""}, {"TSNome_t", "Departamento dos itens", ""}, {"TSInd_t", "Etiqueta no departamento", ""},
        {"TSTecla_t", "Tamanho da etiqueta e departamento", ""}};
    static const std::vector<CampoConfig> urano{
        {"Endereco_U", "Endereço do sistema da balança", ""}, {"Cadastro_U", "Arquivo cadastro", ""},
        {"TCod_U", "Tamanho do código", "Valor padrao = 5"}, {"TNome_U", "Tamanho do nome", "Valor padrao = 20"},
        {"TPreco_U", "Tamanho do preço", "Valor padrao = 9"}, {"TVal_U", "Tamanho da validade", "Valor padrao = 4"}};
    static const std::vector<CampoConfig> nenhum;
    return pagina == 0 ? filizola : pagina == 1 ? toledo : pagina == 2 ? urano : nenhum;
}

// Any page other than 0 and 1 answers the Urano section, so page 3, which has no settings, must
// not be passed here.
QString secaoDe(int pagina)
{
    return pagina == 0 ? vk::balanca::kSecaoFilizola : pagina == 1 ? vk::balanca::kSecaoToledo : vk::balanca::kSecaoUrano;
}

} // namespace

namespace vk::balanca {

// Opens the spreadsheet, writes the planned rows one by one and closes it, driving File_Excel by
// command words. The file name goes into the result after the closing step, so a result without
// files tells exporta() that nothing was written.
ResultadoBalanca exportaMicheletti(TdtmAplicativo& api, FileExcel& excel, const QDate& hoje,
                                   const std::function<void(const ProdutoBalanca&)>& progresso)
{
    ResultadoBalanca r;
    excel.File_Excel(QStringLiteral("Abre"), {});
    // If no file was opened, the products are not even read, and the default result goes back with
    // its file list empty.
    if (!excel.aberto())
        return r;
    const PlanilhaMicheletti planilha = planilhaMicheletti(api, hoje, progresso);
    for (const QStringList& linha : planilha.linhas)
        excel.File_Excel(QStringLiteral("grava"), linha);
    r.exportados = planilha.exportados;
    excel.File_Excel(QStringLiteral("fecha"), {});
    r.arquivos << excel.arquivo();
    return r;
}

} // namespace vk::balanca

// Builds the widgets and connections; the ini file and the toolbar's dress wait for FormActivate.
// m_config is a pointer that may be null, and the methods using it test it first.
TfrmMerComunicaBalanca::TfrmMerComunicaBalanca(const Contexto& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_api(ctx.modAplicativo()), m_config(ctx.atual(&Contexto::config))
{
    setObjectName(QStringLiteral("frmMerComunicaBalanca"));
    setWindowTitle(QString::fromUtf8("Comunicador com balanca eletrônica"));
    resize(900, 560);
    // The day is taken once, here, and handed to each export made from this window.
    hoje = QDate::currentDate();
    arquivoConfig = vk::balanca::ConfigBalanca::arquivoPadrao();
    pnlPrincipal = criaControle<QFrame>(this, QStringLiteral("pnlPrincipal"));
    pnlTolBarTitulo = criaControle<QFrame>(pnlPrincipal, QStringLiteral("pnlTolBarTitulo"));
    tolBar = criaControle<QFrame>(pnlPrincipal, QStringLiteral("tolBar"));
    btnVoltar = criaControle<QToolButton>(tolBar, QStringLiteral("btnVoltar"));
    // The panels take their places now, so the title bar is drawn at the window's width.
    vk::ui::setAlign(pnlPrincipal, Align::Client);
    vk::ui::setAlign(pnlTolBarTitulo, Align::Top);
    vk::ui::setAlign(tolBar, Align::Top);
    pgBalancas = criaControle<QTabWidget>(pnlPrincipal, QStringLiteral("pgBalancas"));
    const char* titulos[] = {"Balança Filizola", "Balança Toledo", "Balança Urano", "Micheletti Prima"};
    const char* dicas[] = {"Transferir mercadorias para balanca filizola", "Transferir mercadorias para balanca toledo",
                           "Transferir mercadorias para balanca urano", "Transferir mercadorias para balanca michletti"};
    const char* configs[] = {"Configurações filizola", "Configurações toledo", "Configurações urano"};
    for (int i = 0; i < 4; ++i) {
        // The loop number ties together the tab's position, the entry in paginas and the page
        // given to the slots, so tabs must be added in this order. The handlers capture the number
        // by value because the loop variable is gone when they run.
        Pagina& p = paginas[size_t(i)];
        auto* aba = new QWidget(pgBalancas);
        pgBalancas->addTab(aba, QString::fromUtf8(titulos[i]));
        p.btnExporta = criaControle<QToolButton>(aba, QStringLiteral("btnExporta%1").arg(i));
        p.btnExporta->setText(QStringLiteral("Transferir"));
        p.btnExporta->setToolTip(QString::fromUtf8(dicas[i]));
        p.btnExporta->setGeometry(20, 20, 120, 40);
        connect(p.btnExporta, &QToolButton::clicked, this, [this, i] { exporta(i); });
        p.barra = criaControle<QProgressBar>(aba, QStringLiteral("barra%1").arg(i));
        p.barra->setGeometry(20, 80, 310, 22);
        p.lblProduto = criaControle<QLabel>(aba, QStringLiteral("lblProduto%1").arg(i));
        p.lblProduto->setGeometry(20, 110, 310, 20);
        p.lblBarras = criaControle<QLabel>(aba, QStringLiteral("lblBarras%1").arg(i));
        p.lblBarras->setGeometry(20, 134, 310, 20);
        // The Micheletti page has no settings: its btnConfig and pnlConfig stay null and its
        // campos stays empty, which is why FormActivate tests btnConfig before dressing it.
        if (i == 3)
            continue;
        p.btnConfig = criaControle<QToolButton>(aba, QStringLiteral("btnConfig%1").arg(i));
        p.btnConfig->setText(QString::fromUtf8(configs[i]));
        p.btnConfig->setToolTip(QString::fromUtf8("Configuração"));
        p.btnConfig->setGeometry(150, 20, 180, 40);
        connect(p.btnConfig, &QToolButton::clicked, this, [this, i] { mostraConfiguracao(i); });
        // The maker's settings panel, at the top of the page beside the buttons when shown.
        p.pnlConfig = criaControle<QFrame>(aba, QStringLiteral("pnlConfig%1").arg(i));
        p.pnlConfig->setFrameShape(QFrame::Box);
        p.pnlConfig->setAutoFillBackground(true);
        // Rows are 28 pixels apart and the panel grows with them. Filizola's ten fields take y
        // from 10 to 290, so its buttons sit at 296 and the panel is 334 high.
        int y = 10;
        for (const CampoConfig& c : camposDe(i)) {
            auto* rotulo = new QLabel(QString::fromUtf8(c.rotulo), p.pnlConfig);
            rotulo->setGeometry(10, y, 230, 22);
            auto* edit = criaControle<QLineEdit>(p.pnlConfig, QStringLiteral("edt") + QString::fromLatin1(c.chave));
            // The address fields are wider than the others: 245 plus 290 ends at 535, still inside
            // the panel's width of 545.
            edit->setGeometry(245, y, QString::fromLatin1(c.chave).startsWith(QLatin1String("Endereco")) ? 290 : 100, 22);
            edit->setToolTip(QString::fromUtf8(c.dica));
            p.campos.emplace_back(QString::fromLatin1(c.chave), edit);
            y += 28;
        }
        auto* confirma = criaControle<QPushButton>(p.pnlConfig, QStringLiteral("btnConfirma%1").arg(i));
        confirma->setText(QStringLiteral("Confirma"));
        confirma->setToolTip(QString::fromUtf8("Confirmar configuração"));
        confirma->setGeometry(245, y + 6, 100, 28);
        auto* cancela = criaControle<QPushButton>(p.pnlConfig, QStringLiteral("btnCancela%1").arg(i));
        cancela->setText(QStringLiteral("Cancela"));
        cancela->setToolTip(QString::fromUtf8("Cancelar configuração"));
        cancela->setGeometry(355, y + 6, 100, 28);
        p.pnlConfig->setGeometry(340, 4, 545, y + 44);
        p.pnlConfig->hide();
        connect(confirma, &QPushButton::clicked, this, [this, i] { confirmaConfiguracao(i); });
        connect(cancela, &QPushButton::clicked, this, [this, i] { cancelaConfiguracao(i); });
    }
    connect(btnVoltar, &QToolButton::clicked, this, &QDialog::reject);
}

// A show event comes each time the window is shown, so the flag limits the preparation to the
// first one.
void TfrmMerComunicaBalanca::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!m_ativado)
        FormActivate();
}

// Prepares the window once, whether called by showEvent or directly. The flag is set before the
// work starts, so a second call made during it returns at once.
void TfrmMerComunicaBalanca::FormActivate()
{
    if (m_ativado)
        return;
    m_ativado = true;
    configBalanca.le(arquivoConfig);
    if (Tger_uteis* dialogos = m_ctx.dialogosEmUso()) {
        dialogos->Criar_Tol_Bar_titulo(pnlPrincipal, pnlTolBarTitulo, tolBar, QString::fromUtf8("Comunicação com balança eletrônica"));
        dialogos->configuraBotoesSpeed(QStringLiteral("Voltar"), QString(), btnVoltar, 1, tolBar, 1);
        for (Pagina& p : paginas) {
            dialogos->configuraImagemSpeed(p.btnExporta, QStringLiteral("ico-export.bmp"), p.btnExporta->toolTip());
            if (p.btnConfig)
                dialogos->configuraImagemSpeed(p.btnConfig, QStringLiteral("ico-config.bmp"), QString::fromUtf8("Configuração"));
        }
    }
    vk::ui::setAlign(pgBalancas, Align::Client);
    // Without a configuration store, or with an empty or non-numeric text, the page is 0. A number
    // outside 0 to 3, such as 7, also opens the first page.
    const int pagina = m_config ? m_config->Busca_Valor_Referencia(QStringLiteral("page_balanca_mercado")).trimmed().toInt() : 0;
    pgBalancas->setCurrentIndex(pagina >= 0 && pagina < 4 ? pagina : 0);
}

// The edits are refilled from memory at each opening, which discards whatever was typed before a
// Cancela.
void TfrmMerComunicaBalanca::mostraConfiguracao(int pagina)
{
    Pagina& p = paginas[size_t(pagina)];
    for (auto& [chave, edit] : p.campos)
        edit->setText(configBalanca.valor(secaoDe(pagina), chave));
    p.pnlConfig->raise();
    p.pnlConfig->show();
}

// Copies the edits into configBalanca, which the exports read, and then writes the file. When the
// writing fails the message is shown and the panel stays open, so Confirma can be pressed again.
void TfrmMerComunicaBalanca::confirmaConfiguracao(int pagina)
{
    Pagina& p = paginas[size_t(pagina)];
    for (auto& [chave, edit] : p.campos)
        configBalanca.define(secaoDe(pagina), chave, edit->text());
    try {
        configBalanca.grava(arquivoConfig);
    } catch (const vk::balanca::ErroBalanca& e) {
        vk::ui::ShowMessage(e.mensagem());
        return;
    }
    p.pnlConfig->hide();
}

// Hiding is enough: configBalanca was not touched, and mostraConfiguracao overwrites the typed
// text next time.
void TfrmMerComunicaBalanca::cancelaConfiguracao(int pagina)
{
    paginas[size_t(pagina)].pnlConfig->hide();
}

// Runs one page's export from start to finish in this call, with the page's button disabled
// meanwhile. Both exception handlers end here, so the button is enabled again after a failure too.
void TfrmMerComunicaBalanca::exporta(int pagina)
{
    Pagina& p = paginas[size_t(pagina)];
    p.btnExporta->setEnabled(false);
    // The maximum is a fixed lap, not the number of products, which is not known at this point.
    p.barra->setMaximum(500);
    p.barra->setValue(0);
    auto progresso = [&p](const vk::balanca::ProdutoBalanca& produto) {
        p.lblProduto->setText(QStringLiteral("Codigo: %1 - %2").arg(produto.codigo).arg(produto.nome));
        p.lblBarras->setText(QStringLiteral("Barras: ") + produto.barras);
        // The bar starts over when it would reach 500: from 499 the next product puts it back to
        // 0, so after 1200 products it stands at 200.
        p.barra->setValue(p.barra->value() + 1 >= 500 ? 0 : p.barra->value() + 1);
        // The export blocks the event loop, so the labels and the bar repaint through this call.
        // User input is held back, which keeps a click from closing the window in the middle of
        // the export.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    vk::balanca::ResultadoBalanca r;
    bool feito = true;
    try {
        if (pagina == 3) {
            FileExcel excel;
            r = vk::balanca::exportaMicheletti(m_api, excel, hoje, progresso);
            // When no spreadsheet was opened the file list is empty, and the export ends without
            // the final message.
            feito = excel.arquivo().size() > 0 && !r.arquivos.isEmpty();
        } else
            r = vk::balanca::exportaTexto(m_api, pagina == 0 ? Fabricante::Filizola : pagina == 1 ? Fabricante::Toledo : Fabricante::Urano,
                                          configBalanca, hoje, progresso);
    } catch (const vk::balanca::ErroBalanca& e) {
        // This handler stands before the general one because handlers are tried in order, and this
        // error carries its own text for the user.
        vk::ui::ShowMessage(e.mensagem());
        feito = false;
    } catch (const std::exception& e) {
        vk::ui::ShowMessage(QString::fromUtf8(e.what()));
        feito = false;
    }
    p.btnExporta->setEnabled(true);
    Tger_uteis* dialogos = m_ctx.dialogosEmUso();
    if (feito && dialogos)
        dialogos->Confirma(vk::balanca::mensagemFinal(r), QStringLiteral("Mensagem"), 3);
}

// Both accept and reject of a QDialog end in done(), so the page is stored however the window is
// closed. The window closes whatever the commit answers.
void TfrmMerComunicaBalanca::done(int r)
{
    if (m_config) {
        Operacao op({.aplicativo = &m_api});
        op.aplicativo();
        m_config->Grava_Valor_Referencia(QStringLiteral("page_balanca_mercado"), QString::number(pgBalancas->currentIndex()));
        Tger_uteis::gravou(op);
    }
    QDialog::done(r);
}
