/*
 * Drives the dialog where a service order is opened, edited, saved, billed and reversed. One Ordem
 * in memory is the working copy: ordemParaTela spreads it over the fields and three in-memory line
 * tables, telaParaOrdem reads them back with checks, and rule functions such as GravaOrdem and
 * FaturaOrdem do the storing. An order enters through btnIncluirClick, which takes a number, or
 * TrazTelaAtualizada, which loads one; voltaAoRepouso blanks the form again. telaParaOrdem writes
 * into the Ordem as it goes, so its callers keep a copy to put back when a check fails. Leaving
 * the customer field starts the vehicle or product search and the credit test.
 */
#include "frmOrdemServico.h"
#include "service/rules/FaturamentoOrdem.h"
#include "frmBuscaOrdem.h"
#include "frmFechamentoOs.h"
#include "frmOrdemServico_Produtos.h"
#include "frmOrdemServico_v2_Print.h"
#include "service/rules/ProdutosCliente.h"

#include <base/frmfuncvkq.h>
#include <core/negocio/frmFuncoesAplicativo.h>
#include <core/ger_uteis.h>
#include <data/ConfigGeral.h>
#include <data/dtmAplicativo.h>
#include <data/dtmReceber.h>
#include <data/Operacao.h>
#include <finance/slips/EmissaoBoletoDireto.h>
#include <finance/slips/rules/ConfigBoletos.h>
#include <platform/db/DbError.h>
#include <platform/db/Query.h>
#include <platform/ui/ItemGrid.h>
#include <platform/ui/ModalDoor.h>
#include <core/DialogosArquivo.h>
#include <platform/ui/NumberFormat.h>
#include <pos/counter/frmReceberChequeDig_doCupom.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenuBar>
#include <QPixmap>
#include <QUrl>
#include <QRegularExpression>
#include <QEvent>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTime>
#include <QVBoxLayout>
#include <sales/invoices/rules/RegistroNota.h>

using vk::Decimal;
using namespace vk::os;

namespace {

// Used both to write the date fields and to parse them back, so it has to agree with their input
// mask 99/99/9999.
const QString kDataFormato = QStringLiteral("dd/MM/yyyy");
const QString kValorInvalido = QString::fromUtf8("Valor inválido.");
const QString kDataInvalida = QString::fromUtf8("Data inválida.");
const QString kItemNaoConfirmado = QString::fromUtf8("Ítem não confirmado.");

// Writes amounts in the same regional format that telaParaOrdem parses, so a value put on the
// screen can be read back unchanged.
QString mostra(const Decimal& v)
{
    return vk::ui::formatNumber(v, 2, vk::ui::regionalFormat());
}

QString reais(const Decimal& v)
{
    return QStringLiteral("R$ ") + mostra(v);
}

// A bank is active for slips.
bool temBancoAtivo(const Contexto& ctx)
{
    // Without the receivables module there is no bank to ask about, and the answer is false: the
    // slip button stays hidden.
    TdtmReceber* r = ctx.atual(&Contexto::receber);
    return r && TfrmConfigBoletos(*r).Tem_Banco_Ativo();
}

const QString kImprimirBoletos = QString::fromUtf8("Imprimir boletos bancários?");
const QString kImprimirOrdem = QString::fromUtf8("Imprimir ordem de serviço?");
const QString kImprimirNota = QString::fromUtf8("Imprimir nota promissória ?");
// The full path of the template is appended to this text in btndocAuxiliarClick, hence the blank
// at its end.
const QString kSemDocAux = QString::fromUtf8("Será necessário criar o arquivo padrão em: ");

} // namespace

// The settings are read first because panels, captions, grid columns and validators below depend
// on them. The clearing at the end needs the widgets to exist already, so a new field has to be
// created before that point.
TFrmOrdemServico::TFrmOrdemServico(Contexto ctx, QWidget* parent) : QDialog(parent), m_ctx(std::move(ctx))
{
    setObjectName(QStringLiteral("FrmOrdemServico"));
    setWindowTitle(QString::fromUtf8("Ordem de serviço"));
    ConfigGeralStore* cfg = m_ctx.atual(&Contexto::config);
    // Without a settings store each key reads as an empty string: the model then falls to
    // kMecanica and the complement column stays off.
    auto ajuste = [cfg](const char* k) { return cfg ? cfg->Busca_Valor_Referencia(QLatin1String(k)) : QString(); };
    // Trimmed and upper-cased before the comparison; a text other than kAssistencia, an empty one
    // included, selects the mechanic model.
    ModeloOS = ajuste("EdtModeloOS").trimmed().toUpper() == kAssistencia ? kAssistencia : kMecanica;
    m_complemento = ajuste("edtComplemento_OS").trimmed().toUpper() == QLatin1String("SIM");
    m_vlrUnitZero = TextoParaBooleano(ajuste("chkVlrUnit_0_OS"));
    m_soGerador = TextoParaBooleano(ajuste("chkOsNaoReporNro"));
    // Created only with chkLancaChqPre on, with this dialog as parent. ZeraCampos tests the
    // pointer before clearing the cheques, and the closing dialog receives it as it is.
    if (TextoParaBooleano(ajuste("chkLancaChqPre"))) chequesPre = new TfrmReceberChequeDig_doCupom(m_ctx, this);
    m_veiculoEmpresa = TextoParaBooleano(ajuste("chkVerVeiculoEmp"));
    m_origemComissao = ajuste("edtComissaoOS");
    m_comissaoBloqueada = TextoParaBooleano(ajuste("chkBlocComissao"));
    pastaPrograma = QCoreApplication::applicationDirPath();
    // BitBtn1Click and btndocAuxiliarClick open folders and documents through this callable,
    // handing it a plain local path; fromLocalFile makes a proper URL of it, blanks and drive
    // letters included.
    abreNoSistema = [](const QString& caminho) { QDesktopServices::openUrl(QUrl::fromLocalFile(caminho)); };
    // Called by btnBoletosClick with the customer and the title number. It captures the form, so
    // m_ctx is read when the slips are issued and not when the form is built.
    emiteBoletos = [this](int cliente, const QString& titulo) {
        vk::boletos::Emitir_Boleto_Direto(m_ctx, cliente, 0, titulo, QString(), true, QStringLiteral("NULA"));
    };

    // Tool bar.
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* barra = new QHBoxLayout(Panel1);
    auto botao = [&](const char* nome, const QString& texto) {
        auto* b = new QPushButton(texto, Panel1);
        b->setObjectName(QLatin1String(nome));
        // Push buttons in a QDialog are auto-default, which would let Enter in a field press one
        // of them. Enter moves the focus in this form, so the buttons give that up.
        b->setAutoDefault(false);
        barra->addWidget(b);
        return b;
    };
    btnSair = botao("btnSair", QStringLiteral("Fechar Janela"));
    btnLoad = botao("btnLoad", QStringLiteral("Localizar Ordem"));
    btnFatur = botao("btnFatur", QStringLiteral("Faturar Ordem"));
    btnBoletos = botao("btnBoletos", QStringLiteral("Imprimir Boletos"));
    btnExcluiFaturamento = botao("btnExcluiFaturamento", QString::fromUtf8("Excluir faturamento da Ordem de Serviço"));
    btnIncluir = botao("btnIncluir", QStringLiteral("Incluir"));
    BtnSalvar = botao("BtnSalvar", QStringLiteral("Salvar"));
    btnCancelar = botao("btnCancelar", QStringLiteral("Cancelar"));
    barra->addStretch();
    lblStatus = new QLabel(Panel1);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    barra->addWidget(lblStatus);

    Page = new QTabWidget(this);
    Page->setObjectName(QStringLiteral("Page"));
    // Line edits made here get the event filter that turns Enter into a step to the next field.
    // The form is their first parent and the layout moves them to their tab; a max of 0 leaves
    // Qt's own length limit.
    auto edit = [this](const char* nome, int max = 0) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(nome));
        if (max > 0) e->setMaxLength(max);
        e->installEventFilter(this);
        return e;
    };

    // "Serviço".
    tabOrdem = new QWidget;
    tabOrdem->setObjectName(QStringLiteral("tabOrdem"));
    auto* servico = new QGridLayout(tabOrdem);
    auto* cab = new QFormLayout;
    edtCliente = new QComboBox(tabOrdem);
    edtCliente->setObjectName(QStringLiteral("edtCliente"));
    // The blank entry carries code 0, so currentData().toInt() gives 0 for "no customer".
    // edtClienteExit, TestaPro and btnFaturClick test for that value.
    edtCliente->addItem(QString(), 0);
    // Customers with ATIVO = 'A', in name order. The code travels as item data, so the rest of the
    // form looks customers up by code with findData and not by their name.
    if (TdtmReceber* r = m_ctx.atual(&Contexto::receber))
        for (const QVariantMap& c : r->linhas(QStringLiteral("CLIENTES"), QStringLiteral("ATIVO = 'A'"), {}, QStringLiteral("NOME"),
                                              QStringLiteral("CODIGO, NOME")))
            edtCliente->addItem(c.value(QStringLiteral("NOME")).toString().trimmed(), c.value(QStringLiteral("CODIGO")).toInt());
    cab->addRow(QStringLiteral("Cliente"), edtCliente);
    edtDescricao = edit("edtDescricao", 100);
    edtDescricao->setMinimumWidth(250);
    cab->addRow(QString::fromUtf8("Descrição"), edtDescricao);
    edtDataEntrada = edit("edtDataEntrada");
    // With this mask an empty field's text is "//" and not an empty string, because Qt drops the
    // blanks and keeps the separators. The date checks in telaParaOrdem allow for it.
    edtDataEntrada->setInputMask(QStringLiteral("99/99/9999;_"));
    cab->addRow(QStringLiteral("Data de entrada"), edtDataEntrada);
    edtHoraAbe = edit("edtHoraAbe");
    // In a Qt mask 9 asks for a digit and 0 permits one; the leading ! switches case conversion
    // off and takes no place in the text.
    edtHoraAbe->setInputMask(QStringLiteral("!90:00;_"));
    cab->addRow(QStringLiteral("Hora"), edtHoraAbe);
    edtDataFechamento = edit("edtDataFechamento");
    edtDataFechamento->setInputMask(QStringLiteral("99/99/9999;_"));
    cab->addRow(QStringLiteral("Data de fechamento"), edtDataFechamento);
    const QString acres = ajuste("edtDescicaoAcres").trimmed();
    edtFrete = edit("edtFrete");
    cab->addRow(acres.isEmpty() ? QStringLiteral("Desc/Acres") : acres, edtFrete);
    cab->setRowVisible(edtFrete, !acres.isEmpty()); // no caption: the field and its label are hidden
    // Nine digits at most: 999999999 still fits an int, so a number typed here cannot overflow
    // toInt.
    edtnota = edit("edtnota", 9);
    btnSalvarNota = new QPushButton(QString::fromUtf8("Salvar nº da nota  fiscal"), tabOrdem);
    btnSalvarNota->setObjectName(QStringLiteral("btnSalvarNota"));
    btnSalvarNota->setAutoDefault(false);
    auto* nota = new QHBoxLayout;
    nota->addWidget(edtnota);
    nota->addWidget(btnSalvarNota);
    cab->addRow(QStringLiteral("Nota fiscal"), nota);
    edtStatusAnalise = new QComboBox(tabOrdem);
    edtStatusAnalise->setObjectName(QStringLiteral("edtStatusAnalise"));
    edtStatusAnalise->setEditable(true); // a new status is typed, the stored ones are offered
    edtStatusAnalise->lineEdit()->setMaxLength(30);
    edtStatusAnalise->installEventFilter(this);
    cab->addRow(QString::fromUtf8("Status da análise"), edtStatusAnalise);
    servico->addLayout(cab, 0, 0);

    auto* pnlStatus = new QFrame(tabOrdem);
    pnlStatus->setObjectName(QStringLiteral("pnlStatus"));
    auto* ls = new QVBoxLayout(pnlStatus);
    // status[i] is the button of status i + 1. The line that disables Faturada, ordemParaTela and
    // telaParaOrdem all use this offset, so the codes have to start at 1 and run without gaps.
    for (int s = Orcamento; s <= GarantiaPronta; ++s) {
        auto* r = new QRadioButton(textoStatus(s), pnlStatus);
        r->setObjectName(QStringLiteral("status%1").arg(s));
        ls->addWidget(r);
        status << r;
    }
    // Billed only by the billing, never chosen.
    status[Faturada - 1]->setEnabled(false);
    auto* foto = new QGridLayout;
    Imagem = new QLabel(QStringLiteral("Imagem 220 x 175 Pixels"), tabOrdem);
    Imagem->setObjectName(QStringLiteral("Imagem"));
    Imagem->setFixedSize(220, 175);
    Imagem->setFrameShape(QFrame::Box);
    Imagem->setAlignment(Qt::AlignCenter);
    foto->addWidget(Imagem, 0, 0, 1, 2);
    auto botaoFoto = [&](const char* nome, const QString& texto, int l, int c) {
        auto* b = new QPushButton(texto, tabOrdem);
        b->setObjectName(QLatin1String(nome));
        b->setAutoDefault(false);
        foto->addWidget(b, l, c);
        return b;
    };
    btnbuscafoto = botaoFoto("btnbuscafoto", QStringLiteral("Localizar foto"), 1, 0);
    btnEliminaFoto = botaoFoto("btnEliminaFoto", QStringLiteral("Eliminar"), 1, 1);
    BitBtn1 = botaoFoto("BitBtn1", QStringLiteral("Pasta de fotos OS"), 2, 0);
    btndocAuxiliar = botaoFoto("btndocAuxiliar", QStringLiteral("Documento auxiliar"), 2, 1);
    auto* lateral = new QHBoxLayout;
    lateral->addWidget(pnlStatus);
    lateral->addLayout(foto);
    servico->addLayout(lateral, 0, 1);

    pnlMecanica = new QFrame(tabOrdem);
    pnlMecanica->setObjectName(QStringLiteral("pnlMecanica"));
    auto* lm = new QGridLayout(pnlMecanica);
    edtVeiculo = edit("edtVeiculo", 30);
    edtPlaca = edit("edtPlaca", 8);
    edtkm = edit("edtkm", 9);
    edtKmSaida = edit("edtKmSaida", 9);
    edtFrota = edit("edtFrota", 5);
    edtcor = edit("edtcor", 20);
    edtcombustivel = edit("edtcombustivel", 20);
    edtano = edit("edtano", 10);
    edtchassi = edit("edtchassi", 30);
    edtmotor = edit("edtmotor", 30);
    edtmodelov = edit("edtmodelov", 30);
    btnVeiculos = new QPushButton(QString::fromUtf8("Buscar Veículo"), pnlMecanica);
    btnVeiculos->setObjectName(QStringLiteral("btnVeiculos"));
    btnVeiculos->setAutoDefault(false);
    const QList<QPair<QString, QWidget*>> camposVeiculo{
        {QString::fromUtf8("Veículo"), edtVeiculo}, {QStringLiteral("Placa"), edtPlaca},        {QStringLiteral("Km"), edtkm},
        {QString::fromUtf8("Km saída"), edtKmSaida}, {QStringLiteral("Frota"), edtFrota},        {QStringLiteral("Modelo"), edtmodelov},
        {QStringLiteral("Cor"), edtcor},           {QString::fromUtf8("Combustível"), edtcombustivel}, {QStringLiteral("Ano"), edtano},
        {QStringLiteral("Chassi"), edtchassi},     {QStringLiteral("Motor"), edtmotor}};
    // Two fields share a row, each a label and an editor. Entry 3, "Km saída", goes to row 3 / 2 =
    // 1 with its label in column 2 and its editor in column 3.
    for (int i = 0; i < camposVeiculo.size(); ++i) {
        lm->addWidget(new QLabel(camposVeiculo[i].first, pnlMecanica), i / 2, (i % 2) * 2);
        lm->addWidget(camposVeiculo[i].second, i / 2, (i % 2) * 2 + 1);
    }
    // The list has 11 entries, so the last one stands alone in row 5 and the button takes the free
    // place beside it, 11 / 2 = 5, column 3. With an even number of entries the button would start
    // a row of its own.
    lm->addWidget(btnVeiculos, int(camposVeiculo.size()) / 2, 3);
    pnlAssistencia = new QFrame(tabOrdem);
    pnlAssistencia->setObjectName(QStringLiteral("pnlAssistencia"));
    auto* la = new QFormLayout(pnlAssistencia);
    edtProduto = edit("edtProduto", 30);
    edtMarca = edit("edtMarca", 20);
    edtModelo = edit("edtModelo", 30);
    edtSerie = edit("edtSerie", 20);
    la->addRow(QStringLiteral("Produto"), edtProduto);
    la->addRow(QStringLiteral("Marca"), edtMarca);
    la->addRow(QStringLiteral("Modelo"), edtModelo);
    la->addRow(QString::fromUtf8("Nº de série"), edtSerie);
    panVeic = new QFrame(tabOrdem);
    panVeic->setObjectName(QStringLiteral("panVeic"));
    auto* lv = new QFormLayout(panVeic);
    // Created in both models, because ZeraCampos resets it regardless. Its list is read from the
    // database only where the panel is shown.
    edtVeicEmp = new QComboBox(panVeic);
    edtVeicEmp->setObjectName(QStringLiteral("edtVeicEmp"));
    edtVeicEmp->addItem(QString(), 0);
    edtVeicEmp->installEventFilter(this);
    if (ModeloOS == kAssistencia && m_veiculoEmpresa)
        if (TdtmAplicativo* m = m_ctx.atual(&Contexto::aplicativo))
            for (const QVariantMap& v : m->linhas(QStringLiteral("VEICULOS"), QStringLiteral("COD_VEI > 0"), {}, QStringLiteral("DESC_VEI"),
                                                  QStringLiteral("COD_VEI, DESC_VEI, PLA_VEI")))
                edtVeicEmp->addItem(v.value(QStringLiteral("DESC_VEI")).toString().trimmed() + QStringLiteral(" - ") +
                                        v.value(QStringLiteral("PLA_VEI")).toString().trimmed(),
                                    v.value(QStringLiteral("COD_VEI")).toInt());
    edtKMRod = edit("edtKMRod", 9);
    edtQuemRetirou = edit("edtQuemRetirou", 30);
    lv->addRow(QString::fromUtf8("Veículo da empresa"), edtVeicEmp);
    lv->addRow(QStringLiteral("Km rodado"), edtKMRod);
    lv->addRow(QStringLiteral("Quem retirou"), edtQuemRetirou);
    auto* paineis = new QVBoxLayout;
    paineis->addWidget(pnlMecanica);
    paineis->addWidget(pnlAssistencia);
    paineis->addWidget(panVeic);
    paineis->addStretch();
    servico->addLayout(paineis, 1, 0);
    // Both panels exist whatever the model. ordemParaTela fills the fields of both, while
    // telaParaOrdem takes the shared columns from the one that is shown.
    pnlMecanica->setVisible(ModeloOS == kMecanica);
    pnlAssistencia->setVisible(ModeloOS == kAssistencia);
    panVeic->setVisible(ModeloOS == kAssistencia && m_veiculoEmpresa);

    auto* totais = new QVBoxLayout;
    auto rotulo = [&](const char* nome) {
        auto* l = new QLabel(tabOrdem);
        l->setObjectName(QLatin1String(nome));
        totais->addWidget(l);
        return l;
    };
    lblMer = rotulo("lblMer");
    lblSer = rotulo("lblSer");
    LblDiv = rotulo("LblDiv");
    lblVlrDA = rotulo("lblVlrDA");
    LblTot = rotulo("LblTot");
    lblDataFatura = rotulo("lblDataFatura");
    auto* btnSoma = new QPushButton(QStringLiteral("Soma ordem de serviço >>>"), tabOrdem);
    btnSoma->setObjectName(QStringLiteral("btnSoma"));
    btnSoma->setAutoDefault(false);
    totais->addWidget(btnSoma);
    totais->addStretch();
    servico->addLayout(totais, 1, 1);
    auto* textos = new QTabWidget(tabOrdem);
    MemoServico = new QPlainTextEdit;
    MemoServico->setObjectName(QStringLiteral("MemoServico"));
    MemoLaudo = new QPlainTextEdit;
    MemoLaudo->setObjectName(QStringLiteral("MemoLaudo"));
    auto* pagto = new QWidget;
    auto* lp = new QFormLayout(pagto);
    edtObs = edit("edtObs", 80);
    lp->addRow(QStringLiteral("Obs"), edtObs);
    memoPgto = new QPlainTextEdit;
    memoPgto->setObjectName(QStringLiteral("memoPgto"));
    memoPgto->setReadOnly(true);
    lp->addRow(QStringLiteral("Pagamento"), memoPgto);
    textos->addTab(MemoServico, QString::fromUtf8("Serviços a efetuar"));
    textos->addTab(MemoLaudo, QStringLiteral("Laudo conclusivo"));
    textos->addTab(pagto, QString::fromUtf8("Condições de pagamento"));
    textos->setMinimumWidth(textos->tabBar()->sizeHint().width() + 8); // every tab's caption whole
    servico->addWidget(textos, 0, 2, 2, 1);
    servico->setColumnStretch(2, 1);

    // The three line lists: each an ItemGrid over its in-memory list, rows typed in and deleted;
    // a quantity above 0, a price above 0 (or 0 with chkVlrUnit_0_OS), the line total R2(q x u).
    // The current column's caption is drawn in bold: a column is at least as wide as that.
    const auto cabeTitulo = [](vk::ui::DataGrid* g, const QString& campo) {
        // Field names are compared without regard to case. The width is only raised, so a column
        // already wide enough keeps the width given to it.
        for (int i = 0; i < g->columnCountShown(); ++i)
            if (g->columnAt(i).fieldName.compare(campo, Qt::CaseInsensitive) == 0)
                g->setColumnWidth(i, qMax(g->columnWidth(i), g->horizontalHeader()->sectionSizeHint(i)));
    };
    // The grid works directly on the table passed in. The cellChanged handlers below therefore
    // find the line being edited as the table's current record and read it through FieldByName.
    auto grade = [](QWidget* pai, const char* nome, vk::db::MemTable& tabela) {
        auto* g = new vk::ui::ItemGrid(pai);
        g->setObjectName(QLatin1String(nome));
        g->setDataSet(&tabela);
        g->setAllowInsert(true);
        g->setAllowDelete(true);
        return g;
    };
    // A validator answers with an empty string to accept a value and with a message to refuse it.
    // A value that decimalOf cannot turn into a number is refused like one out of range.
    const auto validaQuantidade = [](int, const QVariant& v) {
        const auto q = vk::decimalOf(v);
        return q && *q > Decimal() ? QString() : kValorInvalido;
    };
    const auto validaPreco = [this](int, const QVariant& v) {
        const auto p = vk::decimalOf(v);
        return p && (m_vlrUnitZero ? *p >= Decimal() : *p > Decimal()) ? QString() : kValorInvalido;
    };
    // Works on the current record of the table. A quantity of 1.250 at 3.99 gives 4.9875, stored
    // as 4.99. The quantity's field name is a parameter because products use Qtd_Ord and the
    // sundries Qtd_Ser.
    const auto totalDaLinha = [](vk::db::MemTable& t, const char* quantidade) {
        const Decimal q = t.FieldByName(QLatin1String(quantidade)).AsDecimal();
        const Decimal u = t.FieldByName(QStringLiteral("Vlr_Uni")).AsDecimal();
        t.FieldByName(QStringLiteral("Sub_Tot")).setAsDecimal(ArredondaCasas(2, q * u));
    };
    // The mechanic of a line: none, or one of the register; the commission a percentage.
    const auto validaMecanico = [this](int, const QVariant& v) {
        // An emptied cell counts as code 0, a line without mechanic. A positive code must be found
        // in MECANICO and a negative one is refused without a query.
        const int codigo = v.isNull() ? 0 : v.toInt();
        return codigo == 0 || (codigo > 0 && mecanicoExiste(codigo)) ? QString() : kValorInvalido;
    };
    const auto validaComissao = [](int, const QVariant& v) {
        // An emptied cell counts as 0 and is accepted; both ends of the range 0 to 100 are
        // allowed.
        const auto c = v.isNull() ? std::optional<Decimal>(Decimal()) : vk::decimalOf(v);
        return c && *c >= Decimal() && *c <= Decimal(100) ? QString() : kValorInvalido;
    };
    const QString mecanicoLinha = ModeloOS == kMecanica ? QString::fromUtf8("Mecânico") : QString::fromUtf8("Técnico");

    // "Produtos".
    tblItensTemp.addField(QStringLiteral("Cod_Mer"), vk::db::FieldType::Integer);
    tblItensTemp.addField(QStringLiteral("Nome_Mer"), vk::db::FieldType::String, 50);
    tblItensTemp.addField(QStringLiteral("compl_Merca"), vk::db::FieldType::String, 50);
    tblItensTemp.addField(QStringLiteral("Qtd_Ord"), vk::db::FieldType::Numeric, 15, 3);
    tblItensTemp.addField(QStringLiteral("uni_mer"), vk::db::FieldType::String, 5);
    tblItensTemp.addField(QStringLiteral("Vlr_Uni"), vk::db::FieldType::Numeric, 15, 2);
    tblItensTemp.addField(QStringLiteral("Sub_Tot"), vk::db::FieldType::Numeric, 15, 2);
    tblItensTemp.addField(QStringLiteral("Data_Lan"), vk::db::FieldType::Date);
    tblItensTemp.addField(QStringLiteral("Cod_mec"), vk::db::FieldType::Integer);
    tblItensTemp.addField(QStringLiteral("Com_mec"), vk::db::FieldType::Numeric, 15, 2);
    // Records are appended by position in ordemParaTela and adicionaProduto, so the order of the
    // addField calls has to match the value lists there. adicionaProduto gives eight values and
    // leaves the last two, mechanic and commission, unset.
    tblItensTemp.CreateDataSet();
    tabMercadorias = new QWidget;
    tabMercadorias->setObjectName(QStringLiteral("tabMercadorias"));
    auto* lprod = new QVBoxLayout(tabMercadorias);
    auto* busca = new QHBoxLayout;
    busca->addWidget(new QLabel(QString::fromUtf8("Cód. reduzido / Cód. barras / Referência"), tabMercadorias));
    edtReduzido = edit("edtReduzido", 20);
    busca->addWidget(edtReduzido);
    lblPreco = new QLabel(QStringLiteral("1 - ") + (ajuste("edtVenda1").isEmpty() ? QStringLiteral("Valor de venda") : ajuste("edtVenda1")), tabMercadorias);
    lblPreco->setObjectName(QStringLiteral("lblPreco"));
    busca->addWidget(lblPreco);
    auto* cmbPreco = new QComboBox(tabMercadorias);
    cmbPreco->setObjectName(QStringLiteral("cmbPreco"));
    // escolhePreco writes its caption into lblPreco, and the loop borrows that text for the
    // combo's items. The call after the loop is what brings the label back to list 1.
    for (int i = 1; i <= 3; ++i) {
        escolhePreco(i);
        cmbPreco->addItem(lblPreco->text(), i);
    }
    escolhePreco(1);
    // The signal activated comes from the user's choice and not from changes made in code. The
    // chosen list stays in force from one order to the next, since ZeraCampos resets neither the
    // label nor this combo.
    connect(cmbPreco, &QComboBox::activated, this, [this, cmbPreco](int i) { escolhePreco(cmbPreco->itemData(i).toInt()); });
    busca->addWidget(cmbPreco);
    auto* btnAtualiza = new QPushButton(QString::fromUtf8("Atualizar preço dos produtos"), tabMercadorias);
    btnAtualiza->setObjectName(QStringLiteral("btnAtualiza"));
    btnAtualiza->setAutoDefault(false);
    connect(btnAtualiza, &QPushButton::clicked, this, [this] { btnAtualizaClick(); });
    busca->addWidget(btnAtualiza);
    busca->addStretch();
    lprod->addLayout(busca);
    gridItem = grade(tabMercadorias, "gridItem", tblItensTemp);
    gridItem->setGridColumns({{QString::fromUtf8("Código"), QStringLiteral("Cod_Mer"), 70, true},
                              {QStringLiteral("Produtos"), QStringLiteral("Nome_Mer"), 300, true},
                              {QStringLiteral("Complemento"), QStringLiteral("compl_Merca"), 160, !m_complemento},
                              {QStringLiteral("Qtd"), QStringLiteral("Qtd_Ord"), 80},
                              {QStringLiteral("Unidade"), QStringLiteral("uni_mer"), 60, true},
                              {QString::fromUtf8("Unitário"), QStringLiteral("Vlr_Uni"), 90},
                              {QStringLiteral("Subtotal"), QStringLiteral("Sub_Tot"), 90, true},
                              {QString::fromUtf8("Lançamento"), QStringLiteral("Data_Lan"), 90},
                              {mecanicoLinha, QStringLiteral("Cod_mec"), 80},
                              {QString::fromUtf8("Comissão"), QStringLiteral("Com_mec"), 80, m_comissaoBloqueada}});
    gridItem->setNumberFormat(vk::ui::regionalFormat(), {{QStringLiteral("Qtd_Ord"), 3}});
    gridItem->setCellValidator(QStringLiteral("Cod_mec"), validaMecanico);
    gridItem->setCellValidator(QStringLiteral("Com_mec"), validaComissao);
    gridItem->setAllowInsert(false); // product lines come from the code field
    // Index 2 is the complement's place in the column list above; a column put before it means
    // changing the number here as well.
    gridItem->setColumnHidden(2, !m_complemento); // the complement only with edtComplemento_OS
    gridItem->setCellValidator(QStringLiteral("Qtd_Ord"), validaQuantidade);
    gridItem->setCellValidator(QStringLiteral("Vlr_Uni"), validaPreco);
    // Asked for the whole row once the cells are valid on their own; an empty answer lets the row
    // through, another text refuses it.
    gridItem->setRowCheck([this](int) { return verificaLinhaProduto(); });
    // Runs after a change in whichever cell of the row, so the subtotal follows both quantity and
    // price. An inactive table has no record to read and is left at once.
    connect(gridItem, &vk::ui::ItemGrid::cellChanged, this, [this, totalDaLinha](int, const QString& campo) {
        if (tblItensTemp.State() == vk::db::MemTable::DataSetState::Inactive) return;
        totalDaLinha(tblItensTemp, "Qtd_Ord");
        // The mechanic chosen for the line brings its commission, from where the settings say.
        const int mecanico = tblItensTemp.FieldByName(QStringLiteral("Cod_mec")).AsInteger();
        // Only a change of the mechanic's own column brings a commission. One typed by hand
        // afterwards therefore survives later edits of quantity or price, and clearing the
        // mechanic leaves the commission as it was.
        if (campo.compare(QLatin1String("Cod_mec"), Qt::CaseInsensitive) == 0 && mecanico > 0)
            tblItensTemp.FieldByName(QStringLiteral("Com_mec"))
                .setAsDecimal(comissaoDoProduto(tblItensTemp.FieldByName(QStringLiteral("Cod_Mer")).AsInteger(), mecanico));
    });
    lprod->addWidget(gridItem, 1);

    // "Serviços / Diversos".
    tblServicos.addField(QStringLiteral("des_ser"), vk::db::FieldType::String, 100);
    tblServicos.addField(QStringLiteral("Sub_Tot"), vk::db::FieldType::Numeric, 15, 2);
    tblServicos.addField(QStringLiteral("Data_Lan"), vk::db::FieldType::Date);
    tblServicos.addField(QStringLiteral("cod_mec"), vk::db::FieldType::Integer);
    tblServicos.addField(QStringLiteral("com_mec"), vk::db::FieldType::Numeric, 15, 2);
    tblServicos.addField(QStringLiteral("cod_mer_vorlen"), vk::db::FieldType::Integer); // the service's product, kept through a load
    // As with the products, ordemParaTela appends these records by position. cod_mer_vorlen has no
    // grid column and comes last in the value list.
    tblServicos.CreateDataSet();
    tblDiversos.addField(QStringLiteral("des_ser"), vk::db::FieldType::String, 100);
    tblDiversos.addField(QStringLiteral("Qtd_Ser"), vk::db::FieldType::Numeric, 15, 3);
    tblDiversos.addField(QStringLiteral("Uni_Ser"), vk::db::FieldType::String, 5);
    tblDiversos.addField(QStringLiteral("Vlr_Uni"), vk::db::FieldType::Numeric, 15, 2);
    tblDiversos.addField(QStringLiteral("Sub_Tot"), vk::db::FieldType::Numeric, 15, 2);
    tblDiversos.addField(QStringLiteral("Data_Lan"), vk::db::FieldType::Date);
    tblDiversos.CreateDataSet();
    TabServicos = new QWidget;
    TabServicos->setObjectName(QStringLiteral("TabServicos"));
    auto* lser = new QVBoxLayout(TabServicos);
    lser->addWidget(new QLabel(QString::fromUtf8("Serviços"), TabServicos));
    GradeServicos = grade(TabServicos, "GradeServicos", tblServicos);
    // A service has neither quantity nor unit price: its Sub_Tot is typed and goes through the
    // price check. In the sundries grid below the same field is calculated and not entered.
    GradeServicos->setGridColumns({{QString::fromUtf8("Serviço"), QStringLiteral("des_ser"), 420},
                                   {QStringLiteral("Subtotal"), QStringLiteral("Sub_Tot"), 100},
                                   {mecanicoLinha, QStringLiteral("cod_mec"), 80},
                                   {QString::fromUtf8("Data lançamento"), QStringLiteral("Data_Lan"), 110},
                                   {QString::fromUtf8("Comissão"), QStringLiteral("com_mec"), 80, m_comissaoBloqueada}});
    // Has to follow setGridColumns, since the column is looked up among those the grid shows.
    cabeTitulo(GradeServicos, QStringLiteral("Data_Lan"));
    GradeServicos->setNumberFormat(vk::ui::regionalFormat());
    GradeServicos->setCellValidator(QStringLiteral("Sub_Tot"), validaPreco);
    GradeServicos->setCellValidator(QStringLiteral("cod_mec"), validaMecanico);
    GradeServicos->setCellValidator(QStringLiteral("com_mec"), validaComissao);
    // The labour's mechanic brings his own commission.
    connect(GradeServicos, &vk::ui::ItemGrid::cellChanged, this, [this](int, const QString& campo) {
        // A service takes the mechanic's own rate whatever edtComissaoOS says; that setting is
        // consulted for product lines, through comissaoDoProduto.
        const int mecanico = tblServicos.FieldByName(QStringLiteral("cod_mec")).AsInteger();
        if (campo.compare(QLatin1String("cod_mec"), Qt::CaseInsensitive) == 0 && mecanico > 0)
            tblServicos.FieldByName(QStringLiteral("com_mec")).setAsDecimal(comissaoDoMecanico(mecanico));
    });
    lser->addWidget(GradeServicos, 1);
    lser->addWidget(new QLabel(QStringLiteral("Diversos"), TabServicos));
    GradeDiversos = grade(TabServicos, "GradeDiversos", tblDiversos);
    GradeDiversos->setGridColumns({{QString::fromUtf8("Descrição"), QStringLiteral("des_ser"), 360},
                                   {QString::fromUtf8("Data lançamento"), QStringLiteral("Data_Lan"), 110},
                                   {QStringLiteral("Qtd"), QStringLiteral("Qtd_Ser"), 80},
                                   {QStringLiteral("Unidade"), QStringLiteral("Uni_Ser"), 60},
                                   {QString::fromUtf8("Unitário"), QStringLiteral("Vlr_Uni"), 90},
                                   {QStringLiteral("Subtotal"), QStringLiteral("Sub_Tot"), 90, true}});
    cabeTitulo(GradeDiversos, QStringLiteral("Data_Lan"));
    GradeDiversos->setNumberFormat(vk::ui::regionalFormat(), {{QStringLiteral("Qtd_Ser"), 3}});
    GradeDiversos->setCellValidator(QStringLiteral("Qtd_Ser"), validaQuantidade);
    GradeDiversos->setCellValidator(QStringLiteral("Vlr_Uni"), validaPreco);
    connect(GradeDiversos, &vk::ui::ItemGrid::cellChanged, this, [this, totalDaLinha] {
        totalDaLinha(tblDiversos, "Qtd_Ser");
        // A line without a unit gets "PC" as soon as one of its cells changes, so a unit that has
        // been emptied comes back as "PC" too.
        if (tblDiversos.FieldByName(QStringLiteral("Uni_Ser")).AsString().isEmpty())
            tblDiversos.FieldByName(QStringLiteral("Uni_Ser")).setValue(QStringLiteral("PC"));
    });
    lser->addWidget(GradeDiversos, 1);

    // "Acerto com mecânicos" / "técnicos".
    tabMecanico = new QWidget;
    tabMecanico->setObjectName(QStringLiteral("tabMecanico"));
    auto* lmec = new QGridLayout(tabMecanico);
    QList<QPair<int, QString>> lista;
    if (TdtmAplicativo* m = m_ctx.atual(&Contexto::aplicativo))
        for (const QVariantMap& r : m->linhas(QStringLiteral("MECANICO"), QStringLiteral("COD_MEC > 0"), {}, QStringLiteral("NOM_MEC"),
                                              QStringLiteral("COD_MEC, NOM_MEC")))
            lista << qMakePair(r.value(QStringLiteral("COD_MEC")).toInt(), r.value(QStringLiteral("NOM_MEC")).toString().trimmed());
    // The places are numbered 1, 2, 4 and 5, like mec1, mec2, mec4 and mec5 of the header.
    // Position 2 in mecanicos and valoresMec is therefore place 4; ordemParaTela and telaParaOrdem
    // list the header fields in the same order.
    const char* nomes[] = {"edtMecanico1", "edtMecanico2", "edtMecanico4", "edtMecanico5"};
    const char* valores[] = {"EdtValor1", "EdtValor2", "edtValor4", "edtValor5"};
    for (int i = 0; i < 4; ++i) {
        auto* c = new QComboBox(tabMecanico);
        c->setObjectName(QLatin1String(nomes[i]));
        c->addItem(QString(), 0);
        for (const auto& [cod, nome] : lista) c->addItem(nome, cod);
        auto* v = edit(valores[i]);
        lmec->addWidget(new QLabel(ModeloOS == kMecanica ? QString::fromUtf8("Mecânico") : QString::fromUtf8("Técnico"), tabMecanico), i, 0);
        lmec->addWidget(c, i, 1);
        lmec->addWidget(new QLabel(QStringLiteral("Valor"), tabMecanico), i, 2);
        lmec->addWidget(v, i, 3);
        mecanicos << c;
        valoresMec << v;
    }
    // Row 4 and column 4 hold no widgets. They take up the spare room, which keeps the four lines
    // together at the top left.
    lmec->setRowStretch(4, 1);
    lmec->setColumnStretch(4, 1);

    Page->addTab(tabOrdem, QString::fromUtf8("Serviço"));
    Page->addTab(tabMercadorias, QStringLiteral("Produtos"));
    Page->addTab(TabServicos, QString::fromUtf8("Serviços / Diversos"));
    Page->addTab(tabMecanico, ModeloOS == kMecanica ? QString::fromUtf8("Acerto com mecânicos") : QString::fromUtf8("Acerto com técnicos"));

    // Menu: the company vehicles' register, assistance model with chkVerVeiculoEmp only.
    MainMenu1_ = new QMenuBar(this);
    MainMenu1_->setObjectName(QStringLiteral("MainMenu1_"));
    Veiculos = MainMenu1_->addAction(QStringLiteral("Veiculos da empresa"));
    Veiculos->setObjectName(QStringLiteral("Veiculos"));
    Veiculos->setVisible(ModeloOS == kAssistencia && m_veiculoEmpresa);
    // The bar holds this one action, so an empty bar is not left standing when the action is
    // hidden.
    MainMenu1_->setVisible(Veiculos->isVisible());
    connect(Veiculos, &QAction::triggered, this, [this] { VeiculosClick(); });

    auto* l = new QVBoxLayout(this);
    l->setMenuBar(MainMenu1_);
    l->addWidget(Panel1);
    l->addWidget(Page, 1);
    resize(1330, 680);

    connect(btnSair, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnLoad, &QPushButton::clicked, this, [this] { btnLoadClick(); });
    connect(btnIncluir, &QPushButton::clicked, this, [this] { btnIncluirClick(); });
    connect(BtnSalvar, &QPushButton::clicked, this, [this] { BtnSalvarClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { btnCancelarClick(); });
    connect(btnFatur, &QPushButton::clicked, this, [this] { btnFaturClick(); });
    connect(btnExcluiFaturamento, &QPushButton::clicked, this, [this] { btnExcluiFaturamentoClick(); });
    connect(btnSalvarNota, &QPushButton::clicked, this, [this] { btnSalvarNotaClick(); });
    connect(btnBoletos, &QPushButton::clicked, this, [this] { btnBoletosClick(); });
    connect(btnVeiculos, &QPushButton::clicked, this, [this] { btnVeiculosClick(); });
    connect(btnbuscafoto, &QPushButton::clicked, this, [this] { btnbuscafotoClick(); });
    connect(btnEliminaFoto, &QPushButton::clicked, this, [this] { btnEliminaFotoClick(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(btndocAuxiliar, &QPushButton::clicked, this, [this] { btndocAuxiliarClick(); });
    // Line edits get the filter in edit(); the combo needs it as well, because eventFilter reacts
    // to its loss of focus and to Enter in it.
    edtCliente->installEventFilter(this);
    connect(btnSoma, &QPushButton::clicked, this, [this] { btnSomaClick(); });
    // Lines may have changed on the other tabs, so the totals are worked out again on coming back
    // to the first one. Connected after the tabs are added: the first addTab already emits
    // currentChanged, when nothing is ready to be summed.
    connect(Page, &QTabWidget::currentChanged, this, [this](int i) {
        if (i == 0) btnSomaClick();
    });
    ZeraCampos();
    AtualizaBotoes(QString());
}

TFrmOrdemServico::~TFrmOrdemServico() = default;

void TFrmOrdemServico::avisa(const QString& texto, QWidget* foco)
{
    // Without a dialogs object nothing is shown, but the focus still goes to the field at fault.
    if (m_ctx.dialogos) m_ctx.dialogos->Confirma(texto, QString::fromUtf8("Atenção"), 3);
    if (foco) foco->setFocus();
}

bool TFrmOrdemServico::pergunta(const QString& texto)
{
    // Without a dialogs object the answer counts as no, so what depends on a confirmation, such as
    // reversing a billing or printing, is not carried out.
    return m_ctx.dialogos && m_ctx.dialogos->Confirma(texto, QString::fromUtf8("Atenção"), 12);
}

// "Incluir" is the state for editing, used for new and for loaded orders alike; another text means
// rest. The caption reads ordem.codOrdem, so the order has to be set before the call, and
// adjustments such as hiding btnFatur have to come after it.
void TFrmOrdemServico::AtualizaBotoes(const QString& estado)
{
    const bool editando = estado == QLatin1String("Incluir");
    btnLoad->setEnabled(!editando);
    btnIncluir->setEnabled(!editando);
    BtnSalvar->setEnabled(editando);
    btnCancelar->setEnabled(editando);
    btnFatur->setVisible(editando);
    btnBoletos->setVisible(false);
    btnExcluiFaturamento->setVisible(false);
    Page->setEnabled(editando);
    lblStatus->setText(editando ? QStringLiteral("O.S. ") + QString::number(ordem.codOrdem) : QString());
}

// Puts the widgets back to their defaults and empties memoFormastmp, the photo and the entered
// cheques. It touches neither ordem nor the line tables, so a caller that wants those gone clears
// them itself.
void TFrmOrdemServico::ZeraCampos()
{
    // The search is recursive: it reaches the fields of all tabs and the editor inside the
    // editable status combo. The default texts below have to follow this sweep, or they would be
    // wiped.
    for (QLineEdit* e : findChildren<QLineEdit*>()) e->clear();
    edtkm->setText(QStringLiteral("0"));
    edtnota->setText(QStringLiteral("0"));
    edtFrete->setText(mostra(Decimal()));
    for (QLineEdit* v : valoresMec) v->setText(mostra(Decimal()));
    for (QComboBox* c : mecanicos) c->setCurrentIndex(0);
    edtCliente->setCurrentIndex(0);
    edtDataEntrada->setText(QDate::currentDate().toString(kDataFormato));
    edtHoraAbe->setText(QTime::currentTime().toString(QStringLiteral("HH:mm")));
    MemoServico->clear();
    MemoLaudo->clear();
    memoPgto->clear();
    memoFormastmp.clear();
    if (chequesPre) chequesPre->zeraDataSet();
    edtKMRod->setText(QStringLiteral("0"));
    edtVeicEmp->setCurrentIndex(0);
    mostraFoto(QString());
    btnBoletos->hide();
    // Read again at each clearing, so that an analysis status saved with the last order is among
    // those offered for the next.
    Add_status_analise();
    status[0]->setChecked(true);
    // Takes back the lock that TrazTelaAtualizada puts on the whole group for a billed order. The
    // Faturada button was disabled on its own and stays so.
    status[0]->parentWidget()->setEnabled(true);
    btnSalvarNota->hide();
    lblDataFatura->clear();
    lblMer->setText(QStringLiteral("Valor de produtos: ") + reais(Decimal()));
    lblSer->setText(QString::fromUtf8("Valor de serviços: ") + reais(Decimal()));
    LblDiv->setText(QStringLiteral("Valor de diversos: ") + reais(Decimal()));
    lblVlrDA->setText(QStringLiteral("Valor Desc/Acres: ") + reais(Decimal()));
    LblTot->setText(QStringLiteral("Total da ordem: ") + reais(Decimal()));
}

void TFrmOrdemServico::esvaziaLinhas()
{
    // Kept apart from ZeraCampos: ordemParaTela empties the tables itself just before it fills
    // them.
    for (vk::db::MemTable* t : {&tblItensTemp, &tblServicos, &tblDiversos}) t->EmptyDataSet();
}

// Ends the work on an order after a save, a billing, a reversal or a cancel. The order number and
// the payment text are gone afterwards, so a caller that still needs them has to keep them first.
// A number to give back or a lock to release must also be dealt with before the call.
void TFrmOrdemServico::voltaAoRepouso()
{
    ordem = Ordem();
    ZeraCampos();
    esvaziaLinhas();
    AtualizaBotoes(QString());
}

void TFrmOrdemServico::btnIncluirClick()
{
    ordem = Ordem();
    ordem.modelo = ModeloOS;
    // The number is taken now and not at the save. btnCancelarClick hands it back with "REPOR" as
    // long as the order is still new.
    ordem.codOrdem = Load_Numero_OS(m_ctx, QStringLiteral("BUSCAR"), 0);
    if (TfrmFuncoesAplicativo* f = m_ctx.funcoesEmUso()) {
        // The log of a new order is kept at once, whether the order is saved or not.
        Operacao op(m_ctx);
        op.aplicativo();
        f->GravaLog_Geral(QStringLiteral("O.S.Inclui"), QString::number(ordem.codOrdem), true);
        op.commit().exige();
    }
    Page->setCurrentWidget(tabOrdem);
    ZeraCampos();
    esvaziaLinhas();
    AtualizaBotoes(QStringLiteral("Incluir"));
    btnFatur->hide(); // a new order is billed once saved and loaded
    // With 0 in both, whichever customer is chosen counts as changed and untested, so
    // edtClienteExit looks for his vehicles and tests his credit.
    m_clienteCarregado = 0;
    m_clienteTestado = 0;
    edtCliente->setFocus();
}

void TFrmOrdemServico::btnCancelarClick()
{
    // A new order holds a number and a loaded one holds a lock, so a cancel undoes one or the
    // other. With codOrdem at 0 there is nothing to undo.
    if (ordem.nova && ordem.codOrdem > 0) Load_Numero_OS(m_ctx, QStringLiteral("REPOR"), ordem.codOrdem);
    else if (ordem.codOrdem > 0)
        if (TdtmAplicativo* m = m_ctx.atual(&Contexto::aplicativo)) {
            // The lock the screen holds goes with the cancel, committed at once: every other
            // workstation may take the order now.
            try {
                vk::notas::liberaOrdem(*m, ordem.codOrdem);
            } catch (const vk::db::DbError&) {
                Tger_uteis::mostraFalhaGravacao(QString());
            }
        }
    // Reached even if the release failed: the user has seen the message and the form is cleared
    // all the same.
    voltaAoRepouso();
    Page->setCurrentWidget(tabOrdem);
}

void TFrmOrdemServico::btnLoadClick()
{
    TFrmBuscaOrdem lista(m_ctx, this);
    lista.ModeloOS = ModeloOS;
    // Closing the search without a choice leaves the form just as it was.
    if (vk::ui::execModal(lista) != QDialog::Accepted || lista.NroOrdemEscolhida <= 0) return;
    TrazTelaAtualizada(lista.NroOrdemEscolhida);
}

// Loads into a local Ordem first, so a failed load does not overwrite the one in memory. After
// that the order of steps counts: ZeraCampos wipes the payment text, ordemParaTela shows it, and
// AtualizaBotoes sets the plain editing state which the billed case then narrows.
bool TFrmOrdemServico::TrazTelaAtualizada(int codOrdem)
{
    TdtmAplicativo* m = m_ctx.atual(&Contexto::aplicativo);
    Ordem o;
    if (!m || !CarregaOrdem(*m, codOrdem, o)) {
        AtualizaBotoes(QString());
        return false;
    }
    ordem = o;
    ordem.modelo = ModeloOS;
    ZeraCampos();
    // Has to stand between ZeraCampos, which clears this member, and ordemParaTela, which copies
    // it into memoPgto.
    memoFormastmp = m->primeiraLinha(QStringLiteral("ORDEM_SERVICO"), QStringLiteral("COD_ORD = :n"), {{QStringLiteral("n"), codOrdem}},
                                     QStringLiteral("MEMO_FORMA_PAG, DATA_FAT"))
                        .value(QStringLiteral("MEMO_FORMA_PAG"))
                        .toString();
    ordemParaTela();
    AtualizaBotoes(QStringLiteral("Incluir"));
    btnFatur->show();
    if (ordem.statusCarregado == Faturada) {
        // A billed order: its invoice number or its reversal; no save.
        BtnSalvar->setEnabled(false);
        status[0]->parentWidget()->setEnabled(false);
        btnFatur->hide();
        btnExcluiFaturamento->show();
        btnSalvarNota->show();
        // The text kVendaAPrazo within the payment memo is what marks a billing on credit;
        // btnFaturClick and btnBoletosClick use the same test.
        btnBoletos->setVisible(memoFormastmp.contains(kVendaAPrazo, Qt::CaseInsensitive) && temBancoAtivo(m_ctx));
    }
    // The loaded customer counts as known and tested. Leaving the field without a change then
    // neither drops the vehicle nor repeats the credit test.
    m_clienteCarregado = ordem.cab.codCli;
    m_clienteTestado = ordem.cab.codCli;
    btnSomaClick();
    return true;
}

void TFrmOrdemServico::ordemParaTela()
{
    // Several header fields serve both models: nomVei is the vehicle or the product, marca the
    // fuel or the brand, nroSerie the colour or the serial number. Each goes into the fields of
    // both panels, and telaParaOrdem reads back the pair member that belongs to the model.
    const Cabecalho& c = ordem.cab;
    const int i = edtCliente->findData(c.codCli);
    edtCliente->setCurrentIndex(i < 0 ? 0 : i);
    edtDescricao->setText(c.descricao);
    edtVeiculo->setText(c.nomVei);
    edtProduto->setText(c.nomVei);
    edtPlaca->setText(c.placa);
    edtkm->setText(QString::number(c.km));
    edtKmSaida->setText(QString::number(c.kmSaida));
    edtFrota->setText(c.frota);
    edtStatusAnalise->setCurrentText(c.statusAnalise);
    if (m_veiculoEmpresa) {
        const int v = edtVeicEmp->findData(c.codVeiculoEmpresa);
        edtVeicEmp->setCurrentIndex(v < 0 ? 0 : v);
        edtKMRod->setText(QString::number(c.kmRodado));
        edtQuemRetirou->setText(c.quemRetirou);
    }
    // A stored picture whose file is gone loads without it (the next save stores "NAO").
    mostraFoto(QFileInfo::exists(ordem.arquivoFoto) ? ordem.arquivoFoto : QString());
    // Taken back from the label, because mostraFoto keeps the path only when the picture could be
    // loaded. Order and screen then agree about an unreadable file as well.
    ordem.arquivoFoto = Imagem->property("arquivo").toString();
    edtmodelov->setText(c.modelo);
    edtModelo->setText(c.modelo);
    edtcombustivel->setText(c.marca);
    edtMarca->setText(c.marca);
    edtcor->setText(c.nroSerie);
    edtSerie->setText(c.nroSerie);
    edtmotor->setText(c.motor);
    edtchassi->setText(c.chassi);
    edtano->setText(c.ano);
    edtObs->setText(c.obs);
    MemoServico->setPlainText(c.servicos);
    MemoLaudo->setPlainText(c.laudo);
    edtDataEntrada->setText(c.dataEntrada.toString(kDataFormato));
    edtHoraAbe->setText(c.horaAbertura);
    edtDataFechamento->setText(c.dataFechamento.isValid() ? c.dataFechamento.toString(kDataFormato) : QString());
    edtFrete->setText(mostra(c.descAcre));
    edtnota->setText(QString::number(c.nroNota));
    // Shows what TrazTelaAtualizada has just read; the field is read-only and telaParaOrdem does
    // not collect it.
    memoPgto->setPlainText(memoFormastmp);
    const int mec[] = {c.mec1, c.mec2, c.mec4, c.mec5};
    const Decimal vlr[] = {c.vlrMec1, c.vlrMec2, c.vlrMec4, c.vlrMec5};
    for (int k = 0; k < 4; ++k) {
        // k runs over places 1, 2, 4 and 5 of the header; code 0 finds the blank entry at the top
        // of the list.
        const int j = mecanicos[k]->findData(mec[k]);
        mecanicos[k]->setCurrentIndex(j < 0 ? 0 : j);
        valoresMec[k]->setText(mostra(vlr[k]));
    }
    // Status 3 checks status[2]. A code outside the range would index past the list, so it is
    // passed over and the first button, checked by ZeraCampos, stays on. Checking a button from
    // code works on the disabled Faturada too.
    if (ordem.statusCarregado >= Orcamento && ordem.statusCarregado <= GarantiaPronta) status[ordem.statusCarregado - 1]->setChecked(true);
    tblItensTemp.EmptyDataSet();
    TfrmFuncoesAplicativo* f = m_ctx.funcoesEmUso();
    for (const LinhaProduto& p : ordem.produtos) {
        QString nome, uni;
        if (f) {
            QVariant achou;
            // LinhaProduto carries no name or unit, so they come from the product register. This
            // call finds the product and leaves its code in achou; the two calls with "Valores"
            // then read columns of the product found, so no other search may come between them.
            f->PesquisaMercadoria(QStringLiteral("Cod_red"), QString::number(p.codMer), achou, {QStringLiteral("N"), QStringLiteral("N")},
                                  QStringLiteral("Cod_Red,Nom_Mer,uni_mer"));
            if (achou.toInt() > 0) {
                QVariant v;
                f->PesquisaMercadoria(QStringLiteral("Nom_Mer"), QString(), v, {}, QStringLiteral("Valores"));
                nome = v.toString();
                f->PesquisaMercadoria(QStringLiteral("uni_mer"), QString(), v, {}, QStringLiteral("Valores"));
                uni = v.toString();
            }
        }
        // A product no longer found still gets its line, with code, quantity and prices but an
        // empty name and unit. The values follow the order of the addField calls.
        tblItensTemp.AppendRecord({p.codMer, nome, p.complemento, p.quantidade, uni, p.unitario, p.subTotal, p.dataLan, p.codMec, p.comMec});
    }
    tblServicos.EmptyDataSet();
    for (const LinhaServico& s : ordem.servicos)
        tblServicos.AppendRecord({s.descricao, s.subTotal, s.dataLan, s.codMec, s.comMec, s.codMerVorlen});
    tblDiversos.EmptyDataSet();
    for (const LinhaDiversos& d : ordem.diversos) tblDiversos.AppendRecord({d.descricao, d.quantidade, d.unidade, d.unitario, d.subTotal, d.dataLan});
}

// Fills ordem while it checks, so a false return leaves it partly overwritten and the caller has
// to restore its copy. On a bad field erro holds the message; when a grid row does not post erro
// is empty, and the callers then show nothing of their own.
bool TFrmOrdemServico::telaParaOrdem(QString* erro)
{
    // Returns false so that a check can hand it straight on. The focus given to the field matters
    // later: BtnSalvarClick passes focusWidget() to avisa, which focuses the same field again
    // after the message.
    auto falha = [&](const QString& m, QWidget* w) {
        *erro = m;
        Page->setCurrentIndex(Page->indexOf(w->parentWidget() && w->window() == this ? Page->currentWidget() : tabOrdem));
        w->setFocus();
        return false;
    };
    Cabecalho& c = ordem.cab;
    c.codCli = edtCliente->currentData().toInt();
    c.nomeCliente = edtCliente->currentText();
    c.descricao = edtDescricao->text().trimmed();
    const bool mecanica = ModeloOS == kMecanica;
    c.nomVei = mecanica ? edtVeiculo->text() : edtProduto->text();
    c.placa = edtPlaca->text();
    bool ok = false;
    // An empty field is 0 and does not touch ok, which is why the check below looks at ok only
    // when something was typed.
    c.km = edtkm->text().trimmed().isEmpty() ? 0 : edtkm->text().trimmed().toInt(&ok);
    if (!edtkm->text().trimmed().isEmpty() && (!ok || c.km < 0)) return falha(kValorInvalido, edtkm);
    c.modelo = mecanica ? edtmodelov->text() : edtModelo->text();
    c.marca = mecanica ? edtcombustivel->text() : edtMarca->text();
    c.nroSerie = mecanica ? edtcor->text() : edtSerie->text();
    c.motor = edtmotor->text();
    c.frota = edtFrota->text().trimmed();
    c.statusAnalise = edtStatusAnalise->currentText().trimmed();
    // Empty gives 0 and is accepted; "12a" fails in toInt, and "-5" converts but is refused for
    // being negative. The target is written in each case, which the caller's copy makes good after
    // a refusal.
    auto inteiro = [&](QLineEdit* e, int& destino) {
        const QString t = e->text().trimmed();
        bool certo = t.isEmpty();
        destino = certo ? 0 : t.toInt(&certo);
        return certo && destino >= 0;
    };
    // The exit reading has a field in the mechanic panel only; in the other model the value
    // already in the order is left alone.
    if (mecanica && !inteiro(edtKmSaida, c.kmSaida)) return falha(kValorInvalido, edtKmSaida);
    // A reading no odometer shows is refused at its field.
    if (const QString m = kmImplausivel(QStringLiteral("Km"), c.km); !m.isEmpty()) return falha(m, edtkm);
    if (const QString m = kmImplausivel(QString::fromUtf8("Km saída"), c.kmSaida); !m.isEmpty()) return falha(m, edtKmSaida);
    // The same two conditions that make panVeic visible. Without them the order keeps the company
    // vehicle data it was loaded with.
    if (!mecanica && m_veiculoEmpresa) {
        if (!inteiro(edtKMRod, c.kmRodado)) return falha(kValorInvalido, edtKMRod);
        if (const QString m = kmImplausivel(QStringLiteral("Km rodado"), c.kmRodado); !m.isEmpty()) return falha(m, edtKMRod);
        c.codVeiculoEmpresa = edtVeicEmp->currentData().toInt();
        c.quemRetirou = edtQuemRetirou->text();
    }
    c.chassi = edtchassi->text();
    c.ano = edtano->text();
    c.obs = edtObs->text();
    c.servicos = MemoServico->toPlainText();
    c.laudo = MemoLaudo->toPlainText();
    const QString entrada = edtDataEntrada->text();
    c.dataEntrada = QDate::fromString(entrada, kDataFormato);
    // An untouched mask reads "//", two characters, and passes as no date. A half-typed "12/3/"
    // has five, does not parse and is refused.
    if (entrada.trimmed().size() > 4 && !c.dataEntrada.isValid()) return falha(kDataInvalida, edtDataEntrada);
    const QString fech = edtDataFechamento->text();
    c.dataFechamento = QDate::fromString(fech, kDataFormato);
    // A single digit is enough for the field to count as filled, and then it must be a real date.
    // Without digits the date stays invalid, which means not yet closed; btnFaturClick puts
    // today's date in that case.
    if (fech.count(QRegularExpression(QStringLiteral("[0-9]"))) > 0 && !c.dataFechamento.isValid()) return falha(kDataInvalida, edtDataFechamento);
    c.horaAbertura = edtHoraAbe->text();
    // The one amount here that may be negative, since the field serves for a discount as well as a
    // surcharge. An empty field is read as 0, and text that is no number in the regional format is
    // refused.
    const auto frete = vk::ui::parseDecimal(edtFrete->text().trimmed().isEmpty() ? QStringLiteral("0") : edtFrete->text(), vk::ui::regionalFormat());
    if (!frete) return falha(kValorInvalido, edtFrete);
    c.descAcre = frete->round(2);
    const int nota = edtnota->text().trimmed().isEmpty() ? 0 : edtnota->text().trimmed().toInt(&ok);
    if (!edtnota->text().trimmed().isEmpty() && (!ok || nota < 0)) return falha(kValorInvalido, edtnota);
    c.nroNota = nota;
    // Pointers into the header, in the same order as the combos, so that one loop serves the
    // places 1, 2, 4 and 5.
    int* mec[] = {&c.mec1, &c.mec2, &c.mec4, &c.mec5};
    Decimal* vlr[] = {&c.vlrMec1, &c.vlrMec2, &c.vlrMec4, &c.vlrMec5};
    for (int k = 0; k < 4; ++k) {
        *mec[k] = mecanicos[k]->currentData().toInt();
        const auto v = vk::ui::parseDecimal(valoresMec[k]->text().trimmed().isEmpty() ? QStringLiteral("0") : valoresMec[k]->text(), vk::ui::regionalFormat());
        // Unlike the discount or surcharge, a mechanic's share below zero is refused.
        if (!v || *v < Decimal()) return falha(kValorInvalido, valoresMec[k]);
        *vlr[k] = v->round(2);
    }
    // Button index plus one is the status code. The choice goes to statusGravar; statusCarregado
    // keeps the status the order was loaded with, on which saving, billing and reversal decide.
    for (int s = 0; s < status.size(); ++s)
        if (status[s]->isChecked()) ordem.statusGravar = s + 1;
    // A row still being typed is not in its table yet. Posting the three grids before the tables
    // are walked keeps that row from being missed, and a row that is refused stops the whole
    // reading.
    for (vk::ui::ItemGrid* g : {gridItem, GradeServicos, GradeDiversos})
        if (!g->postRow()) {
            *erro = QString();
            return false;
        }
    // The three lists are rebuilt from the tables, so lines deleted in a grid disappear from the
    // order too. A product's subtotal is not copied here; btnSomaClick and btnFaturClick call
    // ajustaSubTotal before they add up.
    ordem.produtos.clear();
    for (tblItensTemp.First(); !tblItensTemp.Eof(); tblItensTemp.Next()) {
        LinhaProduto p;
        p.codMer = tblItensTemp.FieldByName(QStringLiteral("Cod_Mer")).AsInteger();
        p.quantidade = tblItensTemp.FieldByName(QStringLiteral("Qtd_Ord")).AsDecimal();
        p.unitario = tblItensTemp.FieldByName(QStringLiteral("Vlr_Uni")).AsDecimal();
        p.dataLan = tblItensTemp.FieldByName(QStringLiteral("Data_Lan")).AsDate();
        p.complemento = tblItensTemp.FieldByName(QStringLiteral("compl_Merca")).AsString();
        p.codMec = tblItensTemp.FieldByName(QStringLiteral("Cod_mec")).AsInteger();
        p.comMec = tblItensTemp.FieldByName(QStringLiteral("Com_mec")).AsDecimal();
        ordem.produtos << p;
    }
    ordem.servicos.clear();
    for (tblServicos.First(); !tblServicos.Eof(); tblServicos.Next()) {
        LinhaServico s;
        s.descricao = tblServicos.FieldByName(QStringLiteral("des_ser")).AsString();
        // Typed by the user, so it is read from the table and not worked out from other fields.
        s.subTotal = tblServicos.FieldByName(QStringLiteral("Sub_Tot")).AsDecimal();
        s.dataLan = tblServicos.FieldByName(QStringLiteral("Data_Lan")).AsDate();
        // Service and sundry lines entered without a date get today's, the same day that
        // adicionaProduto writes into a new product line.
        if (!s.dataLan.isValid()) s.dataLan = QDate::currentDate();
        s.codMec = tblServicos.FieldByName(QStringLiteral("cod_mec")).AsInteger();
        s.comMec = tblServicos.FieldByName(QStringLiteral("com_mec")).AsDecimal();
        s.codMerVorlen = tblServicos.FieldByName(QStringLiteral("cod_mer_vorlen")).AsInteger();
        ordem.servicos << s;
    }
    ordem.diversos.clear();
    for (tblDiversos.First(); !tblDiversos.Eof(); tblDiversos.Next()) {
        LinhaDiversos d;
        d.descricao = tblDiversos.FieldByName(QStringLiteral("des_ser")).AsString();
        d.quantidade = tblDiversos.FieldByName(QStringLiteral("Qtd_Ser")).AsDecimal();
        d.unidade = tblDiversos.FieldByName(QStringLiteral("Uni_Ser")).AsString();
        d.unitario = tblDiversos.FieldByName(QStringLiteral("Vlr_Uni")).AsDecimal();
        // Worked out again from quantity and price and not taken from the grid: 0.333 at 10.00
        // gives 3.33.
        d.subTotal = ArredondaCasas(2, d.quantidade * d.unitario);
        d.dataLan = tblDiversos.FieldByName(QStringLiteral("Data_Lan")).AsDate();
        if (!d.dataLan.isValid()) d.dataLan = QDate::currentDate();
        ordem.diversos << d;
    }
    ordem.pastaPrograma = pastaPrograma;
    ordem.arquivoFoto = Imagem->property("arquivo").toString();
    return true;
}

// Does more than show totals: when the fields are valid, ordem keeps what was read from the
// screen. When one is not, the copy goes back, no message appears and the labels keep their
// earlier amounts.
void TFrmOrdemServico::btnSomaClick()
{
    QString erro;
    Ordem copia = ordem;
    if (!telaParaOrdem(&erro)) {
        ordem = copia;
        return;
    }
    // Sets the line subtotals first, as telaParaOrdem does not fill those of the products, and
    // only then are they summed.
    ajustaSubTotal(ordem);
    const Totais t = somaOrdem(ordem);
    lblMer->setText(QStringLiteral("Valor de produtos: ") + reais(t.produtos));
    lblSer->setText(QString::fromUtf8("Valor de serviços: ") + reais(t.servicos));
    LblDiv->setText(QStringLiteral("Valor de diversos: ") + reais(t.diversos));
    lblVlrDA->setText(QStringLiteral("Valor desc/acres: ") + reais(ordem.cab.descAcre));
    LblTot->setText(QStringLiteral("Total da ordem: ") + reais(t.ordem));
}

bool TFrmOrdemServico::BtnSalvarClick()
{
    if (ordem.statusCarregado == Faturada) return false; // a billed order is not saved again
    QString erro;
    // telaParaOrdem changes ordem even when it fails; this copy undoes a reading broken off
    // half-way.
    const Ordem copia = ordem;
    if (!telaParaOrdem(&erro)) {
        ordem = copia;
        if (!erro.isEmpty()) avisa(erro, focusWidget());
        return false;
    }
    TfrmFuncoesAplicativo* f = m_ctx.funcoesEmUso();
    if (!f) return false;
    const OrdemGravada g = GravaOrdem(m_ctx, *f, ordem);
    // After a failed save the form stays as it is, typed values and all, so the user can correct
    // it and try again. Only a successful save clears it.
    if (!g) {
        avisa(g.motivo());
        return false;
    }
    voltaAoRepouso();
    return true;
}

// The row check of the product grid: an empty string lets the line post, a text refuses it. The
// settings are read on each call, so a changed stock rule applies from the next line on, unlike
// the options the constructor reads once.
QString TFrmOrdemServico::verificaLinhaProduto()
{
    ConfigGeralStore* cfg = m_ctx.atual(&Contexto::config);
    TdtmAplicativo* m = m_ctx.atual(&Contexto::aplicativo);
    // Without settings or database no stock rule can be applied, and the line is accepted.
    if (!cfg || !m) return {};
    auto marcado = [cfg](const char* k) { return TextoParaBooleano(cfg->Busca_Valor_Referencia(QLatin1String(k))); };
    const int cod = tblItensTemp.FieldByName(QStringLiteral("Cod_Mer")).AsInteger();
    const Decimal qtd = tblItensTemp.FieldByName(QStringLiteral("Qtd_Ord")).AsDecimal();
    // A product that is not found, or one with a null quantity, counts as having a stock of 0.
    const Decimal estoque = vk::decimalOf(m->primeiraLinha(QStringLiteral("MERCADORIAS"), QStringLiteral("COD_RED = :c"), {{QStringLiteral("c"), cod}},
                                                           QStringLiteral("QTD_EST"))
                                              .value(QStringLiteral("QTD_EST")))
                                .value_or(Decimal());
    bool senha = false;
    // Gives one of three outcomes: refused outright, accepted after a question, or accepted
    // silently. senha is filled in by the call and matters only after a yes to the question.
    const Veredicto v = verificaEstoque(marcado("chkBloquearVendaNeg"), marcado("chkEstoque"), marcado("chkSenhaEstoqueVenda"), estoque, qtd, &senha);
    if (v.tipo == Veredicto::Tipo::Recusa) return v.texto;
    if (v.tipo == Veredicto::Tipo::Pergunta) {
        // A no leaves the row unposted with this text as the reason. pergunta also answers no
        // without a dialogs object, so such a line does not pass unasked.
        if (!pergunta(v.texto)) return kItemNaoConfirmado;
        // Selling without stock takes the stock password of the settings.
        if (senha && !(m_ctx.dialogos && m_ctx.dialogos->pede_senha(QStringLiteral("Senha para vender sem estoque"),
                                                                    cfg->Busca_Valor_Referencia(QStringLiteral("edtSenhaEstoque")),
                                                                    QStringLiteral("OQUE_ENTRA_CIFRADA"))))
            return kItemNaoConfirmado;
    }
    return {};
}

// The label's text is where the chosen price list is remembered: btnAtualizaClick and
// adicionaProduto read its first character. The caption therefore has to begin with the digit 1, 2
// or 3.
void TFrmOrdemServico::escolhePreco(int lista)
{
    ConfigGeralStore* cfg = m_ctx.atual(&Contexto::config);
    const char* chaves[] = {"edtVenda1", "edtVenda2", "edtVenda3"};
    const QString padrao[] = {QStringLiteral("Valor de venda"), QStringLiteral("Valor de venda 2"), QString::fromUtf8("Valor de venda mínimo")};
    // Out-of-range numbers are pulled to the nearest list: 0 becomes list 1 and 7 becomes list 3.
    const int i = qBound(1, lista, 3) - 1;
    const QString nome = cfg ? cfg->Busca_Valor_Referencia(QLatin1String(chaves[i])).trimmed() : QString();
    // A list without a name in the settings gets its standard caption, so list 2 reads "2 - Valor
    // de venda 2".
    lblPreco->setText(QString::number(i + 1) + QStringLiteral(" - ") + (nome.isEmpty() ? padrao[i] : nome));
}

void TFrmOrdemServico::btnAtualizaClick()
{
    TfrmFuncoesAplicativo* f = m_ctx.funcoesEmUso();
    if (!f || !pergunta(QString::fromUtf8("Atualizar preço dos produtos?"))) return;
    // Drops a row still in edit, so that the loop can move through the table and edit the records
    // itself. Typing not yet posted in that row is lost.
    gridItem->cancelRow();
    const QChar lista = lblPreco->text().left(1).at(0);
    // The first character of the label chooses the column, as adicionaProduto does for a new line;
    // what is neither 1 nor 2 means the third list.
    const char* coluna = lista == u'1' ? "Vlr_Ven" : lista == u'2' ? "Vlr_ven_2" : "Vlr_ven_3";
    for (tblItensTemp.First(); !tblItensTemp.Eof(); tblItensTemp.Next()) {
        QVariant achou;
        const int cod = tblItensTemp.FieldByName(QStringLiteral("Cod_Mer")).AsInteger();
        f->PesquisaMercadoria(QStringLiteral("Cod_red"), QString::number(cod), achou, {QStringLiteral("N"), QStringLiteral("N")},
                              QStringLiteral("Cod_Red,Vlr_Ven,Vlr_ven_2,Vlr_ven_3"));
        // A product no longer found keeps the price it has on the order.
        if (achou.toInt() <= 0) continue;
        QVariant v;
        f->PesquisaMercadoria(QLatin1String(coluna), QString(), v, {}, QStringLiteral("Valores"));
        // Rounded before it is multiplied, so the subtotal agrees with the price shown: 3.337
        // becomes 3.34, and three pieces make 10.02 and not 10.01. A null price in the register
        // counts as 0.
        const Decimal preco = f->Pagar_Promocao(cod, vk::decimalOf(v).value_or(Decimal())).round(2);
        tblItensTemp.Edit();
        tblItensTemp.FieldByName(QStringLiteral("Vlr_Uni")).setAsDecimal(preco);
        tblItensTemp.FieldByName(QStringLiteral("Sub_Tot"))
            .setAsDecimal(ArredondaCasas(2, tblItensTemp.FieldByName(QStringLiteral("Qtd_Ord")).AsDecimal() * preco));
        tblItensTemp.Post();
    }
    // The new subtotals are in the tables now; this brings the total labels, and ordem itself, up
    // to date.
    btnSomaClick();
}

// Looks the text up as reduced code, then barcode, then reference, and stops at the first hit.
// True means that a line was added; false covers an empty text, an unknown product and one already
// on the order that is not to be repeated.
bool TFrmOrdemServico::adicionaProduto(const QString& texto)
{
    TfrmFuncoesAplicativo* f = m_ctx.funcoesEmUso();
    const QString t = texto.trimmed();
    if (!f || t.isEmpty()) return false;
    QVariant achou;
    const QString colunas = QStringLiteral("Cod_Red,Cod_bar,Vlr_Ven,Nom_Mer,Vlr_ven_2,Vlr_ven_3,uni_mer,comissao,DEP_MER,qtd_est,qtd_min");
    bool ok = false;
    const int codigo = t.toInt(&ok);
    // Numbers of up to seven digits are tried as a reduced code: "1234567" is, while "12345678"
    // goes straight to the barcode search, EAN-8 codes having eight digits. A short number that is
    // no reduced code still goes on to the other two searches.
    if (ok && codigo > 0 && t.size() < 8)
        f->PesquisaMercadoria(QStringLiteral("Cod_red"), QString::number(codigo), achou, {QStringLiteral("N"), QStringLiteral("N")}, colunas);
    if (achou.toInt() <= 0) f->PesquisaMercadoria(QStringLiteral("Cod_bar"), t, achou, {QStringLiteral("N"), QStringLiteral("N")}, colunas);
    if (achou.toInt() <= 0) f->PesquisaMercadoria(QStringLiteral("Ref_mer"), t, achou, {QStringLiteral("N"), QStringLiteral("N")}, colunas);
    if (achou.toInt() <= 0) {
        avisa(QString::fromUtf8("Produto não localizada."), edtReduzido);
        return false;
    }
    // Reads a column of the product found by the searches above, so a column wanted here has to be
    // listed in colunas.
    auto valor = [f](const char* c) {
        QVariant v;
        f->PesquisaMercadoria(QLatin1String(c), QString(), v, {}, QStringLiteral("Valores"));
        return v;
    };
    const int cod = valor("Cod_Red").toInt();
    // A product already on the order goes to its line, unless complements let it repeat.
    bool naOrdem = false;
    // Leaving the loop with break keeps the table on the line found, so the grid shows that line
    // when it gets the focus.
    for (tblItensTemp.First(); !tblItensTemp.Eof(); tblItensTemp.Next())
        if (tblItensTemp.FieldByName(QStringLiteral("Cod_Mer")).AsInteger() == cod) {
            naOrdem = true;
            break;
        }
    if (naOrdem) {
        if (!m_complemento) {
            avisa(QString::fromUtf8("Produto já lançado na ordem"));
            gridItem->setFocus();
            return false;
        }
        // A yes takes the user to the existing line to change its quantity there, and nothing is
        // added. A no falls through and gives the product a second line, which can have its own
        // complement.
        if (pergunta(QString::fromUtf8("Produto já lançado na ordem.\r\nDeseja agrupar o lancamento neste item ?"))) {
            gridItem->setFocus();
            return false;
        }
    }
    const QChar lista = lblPreco->text().left(1).at(0);
    Decimal preco = vk::decimalOf(valor(lista == u'1' ? "Vlr_Ven" : lista == u'2' ? "Vlr_ven_2" : "Vlr_ven_3")).value_or(Decimal());
    // The promotion rule has the last word on the price of the chosen list; rounding to two places
    // follows when the line is written.
    preco = f->Pagar_Promocao(cod, preco);
    // A new line starts with quantity 1, which is why the unit price serves as subtotal too.
    // Mechanic and commission are left for the user to fill in.
    tblItensTemp.AppendRecord({cod, valor("Nom_Mer").toString(), QString(), Decimal(1), valor("uni_mer").toString(), preco.round(2), preco.round(2),
                               QDate::currentDate()});
    // Emptied only after success, ready for the next code; a text that was not found stays there
    // to be corrected.
    edtReduzido->clear();
    return true;
}

// Reads the screen, checks that the order can be billed, asks for the payment terms when there is
// something to pay, and hands it all to FaturaOrdem. Slips and promissory note are printed while
// the order is still in memory; the order sheet comes after the form has been cleared.
void TFrmOrdemServico::btnFaturClick()
{
    TfrmFuncoesAplicativo* f = m_ctx.funcoesEmUso();
    QString erro;
    const Ordem copia = ordem;
    if (!f || !telaParaOrdem(&erro)) {
        ordem = copia;
        if (!erro.isEmpty()) avisa(erro);
        return;
    }
    // Codes above Faturada are refused as well, not just that one. An order that was never saved
    // has to be saved and loaded first, and without a customer there is nobody to bill.
    if (ordem.nova || ordem.statusCarregado >= Faturada || ordem.cab.codCli <= 0) {
        avisa(kNaoFaturavel);
        return;
    }
    Page->setCurrentWidget(tabOrdem);
    ajustaSubTotal(ordem);
    const Totais t = somaOrdem(ordem);
    OrdemFaturada g;
    // With a total of zero there are no payment terms to settle: a question replaces the closing
    // dialog and FaturaOrdem gets a null closing.
    if (!t.ordem.isZero()) {
        if (!ordem.cab.dataFechamento.isValid()) ordem.cab.dataFechamento = QDate::currentDate();
        TfrmFechamentoOs fechamento(m_ctx, this);
        Decimal desconto;
        // The discount from the customer's record, offered to the closing dialog; a missing row or
        // a null counts as 0.
        if (TdtmReceber* r = m_ctx.atual(&Contexto::receber))
            desconto = vk::decimalOf(r->primeiraLinha(QStringLiteral("CLIENTES"), QStringLiteral("CODIGO = :c"), {{QStringLiteral("c"), ordem.cab.codCli}},
                                                      QStringLiteral("DESCONTO"))
                                         .value(QStringLiteral("DESCONTO")))
                           .value_or(Decimal());
        fechamento.chequesPre = chequesPre;
        // The order total already includes the discount or surcharge, so it is taken out again and
        // passed apart. A total of 110.00 with a surcharge of 10.00 goes in as 100.00 and 10.00.
        fechamento.prepara(t.ordem - ordem.cab.descAcre, ordem.cab.descAcre, ordem.cab.codCli, ordem.cab.nomeCliente, ordem.codOrdem,
                           ordem.cab.dataFechamento, ordem.cab.dataEntrada, desconto);
        if (vk::ui::execModal(fechamento) != QDialog::Accepted) return;
        // The pointer leads into the dialog object, so the billing has to run inside this block,
        // before the dialog is destroyed.
        g = FaturaOrdem(m_ctx, *f, ordem, &fechamento.fechamento);
    } else {
        if (!pergunta(kSemValor)) return;
        g = FaturaOrdem(m_ctx, *f, ordem, nullptr);
    }
    // A failed billing leaves the order on the screen; nothing below this point runs without a
    // billed order.
    if (!g) {
        avisa(g.motivo());
        return;
    }
    // voltaAoRepouso blanks ordem, and the number is needed once more for the last print.
    const int numero = ordem.codOrdem;
    // Billed on credit: the slips of its titles, when a bank is active.
    memoFormastmp = g.memo;
    if (memoFormastmp.contains(kVendaAPrazo, Qt::CaseInsensitive) && temBancoAtivo(m_ctx)) {
        // Needed before the call: btnBoletosClick returns at once while its button is not visible.
        btnBoletos->show();
        btnBoletosClick();
    }
    // Has to come before voltaAoRepouso, which clears both the order number and the payment text
    // tested here.
    if (memoFormastmp.contains(kVendaAPrazo, Qt::CaseInsensitive)) Imprimir_a_os(QStringLiteral("Promissoria"));
    voltaAoRepouso();
    if (pergunta(kImprimirOrdem)) {
        // Imprimir_a_os works from ordem.codOrdem, so the number is lent to the blank order for
        // the print and taken away again. The form is at rest by then and must not seem to hold an
        // order.
        ordem.codOrdem = numero;
        Imprimir_a_os(QStringLiteral("OS"));
        ordem.codOrdem = 0;
    }
}

// Two gates stand before the reversal: the password, when chkSenhaOS is on, and then the question.
// Without a dialogs object the password step is passed over, but the question counts as no and
// nothing is reversed.
void TFrmOrdemServico::btnExcluiFaturamentoClick()
{
    TfrmFuncoesAplicativo* f = m_ctx.funcoesEmUso();
    if (!f || ordem.statusCarregado != Faturada) return;
    ConfigGeralStore* cfg = m_ctx.atual(&Contexto::config);
    if (cfg && TextoParaBooleano(cfg->Busca_Valor_Referencia(QStringLiteral("chkSenhaOS"))) && m_ctx.dialogos) {
        // The stored password is enciphered: the prompt deciphers it.
        if (!m_ctx.dialogos->pede_senha(QStringLiteral("Senha estorno do faturamento"), cfg->Busca_Valor_Referencia(QStringLiteral("edtSenhaOS")),
                                        QStringLiteral("OQUE_ENTRA_CIFRADA")))
            return;
    }
    if (!pergunta(kExcluirFaturamento)) return;
    // Goes by the order number alone; what stands on the screen plays no part in the reversal.
    const vk::Gravacao g = EstornaFaturamento(m_ctx, *f, ordem.codOrdem);
    if (!g) {
        avisa(g.motivo());
        return;
    }
    voltaAoRepouso();
}

void TFrmOrdemServico::btnSalvarNotaClick()
{
    bool ok = false;
    // An empty text fails to convert and is refused here, whereas telaParaOrdem reads an empty
    // invoice number as 0. To remove a number the user types 0.
    const int nota = edtnota->text().trimmed().toInt(&ok);
    if (!ok || nota < 0) {
        avisa(kValorInvalido, edtnota);
        return;
    }
    // Stores just the invoice number, which is how a billed order can get one although
    // BtnSalvarClick refuses it.
    const vk::Gravacao g = GravaNumeroNota(m_ctx, ordem.codOrdem, nota);
    if (!g) {
        avisa(g.motivo());
        return;
    }
    voltaAoRepouso();
}

// Watches the customer combo for loss of focus and the filtered fields for Enter and Tab. A return
// of true swallows the key, so the field and the dialog do not act on it a second time.
bool TFrmOrdemServico::eventFilter(QObject* o, QEvent* e)
{
    if (o == edtCliente && e->type() == QEvent::FocusOut) {
        // Leaving the field, not its list opening or a window coming up.
        const Qt::FocusReason r = static_cast<QFocusEvent*>(e)->reason();
        // m_saindoComEnter is set while Enter moves the focus on. edtClienteExit has already run
        // by then, and the focus loss that follows would run it again.
        if (r != Qt::PopupFocusReason && r != Qt::ActiveWindowFocusReason && !m_saindoComEnter) edtClienteExit();
    }
    if (e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        // edtClienteExit needs to know how the field was left: the vehicle search belongs to Enter
        // alone. Backtab is stored as Tab, as the direction makes no difference.
        if (k == Qt::Key_Tab || k == Qt::Key_Backtab) m_ultimaTecla = Qt::Key_Tab;
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            m_ultimaTecla = Qt::Key_Return;
            if (o == edtCliente) {
                // Left with Enter: the customer's checks, then the next field.
                edtClienteExit();
                m_saindoComEnter = true;
                focusNextChild();
                m_saindoComEnter = false;
                return true;
            }
            if (o == edtReduzido) {
                // The focus stays in the code field, so codes can be entered one after another;
                // after a success adicionaProduto has emptied it.
                adicionaProduto(edtReduzido->text());
                return true;
            }
            focusNextChild(); // Enter as Tab outside memos and open lists
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

// ---- customer, vehicle and product ----

void TFrmOrdemServico::edtClienteExit()
{
    // Runs on leaving the customer field, in two independent steps. The first drops a vehicle that
    // belonged to another customer and, after Enter, looks for this one's; the second tests the
    // credit of a customer not tested yet.
    const int cliente = edtCliente->currentData().toInt();
    if (cliente <= 0) return;
    if (cliente != m_clienteCarregado) {
        // The code belongs to the previous customer. Clearing it also opens the way for TestaPro,
        // which in the mechanic model does not search while a vehicle is set.
        ordem.cab.codVeiculo = 0;
        if (m_ultimaTecla == Qt::Key_Return) TestaPro();
    }
    if (cliente != m_clienteTestado && m_ctx.atual(&Contexto::clientes)) {
        TfrmFuncoesAplicativo* f = m_ctx.funcoesEmUso();
        Tger_uteis* d = m_ctx.dialogosEmUso();
        // A pass is remembered, so the customer is not tested again on the next exit. Otherwise
        // the focus goes back to the field, through a queued call: a focus change is still under
        // way here, and a direct setFocus would be overridden by it.
        if (f && d && f->TestaLimCredito(cliente, Decimal(), *d)) m_clienteTestado = cliente;
        else QMetaObject::invokeMethod(edtCliente, qOverload<>(&QWidget::setFocus), Qt::QueuedConnection);
    }
    // The key counts for one exit only; a later exit by mouse must not pass for Enter.
    m_ultimaTecla = 0;
}

// Offers what the customer has on record: products in the assistance model, vehicles in the
// mechanic model. Without records the fields are left for typing.
void TFrmOrdemServico::TestaPro()
{
    const int cliente = edtCliente->currentData().toInt();
    TdtmAplicativo* m = m_ctx.atual(&Contexto::aplicativo);
    if (cliente <= 0 || !m) return;
    if (ModeloOS == kAssistencia) {
        btnVeiculos->hide();
        // The choice dialog opens only when there is something to choose. Cancelling it leaves the
        // product fields as they are.
        if (!produtosDoCliente(*m, cliente).isEmpty()) {
            TfrmOrdemservico_BuscaProdutocli escolha(m_ctx, cliente, this);
            if (vk::ui::execModal(escolha) == QDialog::Accepted) {
                const ProdutoCliente p = produtoCliente(*m, escolha.produtoEscolhido());
                if (p.codPro > 0) {
                    edtProduto->setText(p.nome);
                    edtMarca->setText(p.marca);
                    edtModelo->setText(p.modelo);
                    edtSerie->setText(p.serie);
                    // In the assistance model codVeiculo holds the code of the customer's product
                    // and not that of a vehicle.
                    ordem.cab.codVeiculo = p.codPro;
                }
            }
        }
        edtProduto->setFocus();
        return;
    }
    // A vehicle already set for this customer is not replaced by a search.
    if (ordem.cab.codVeiculo != 0) return;
    const QList<QVariantMap> veiculos =
        m->linhas(QStringLiteral("VEICULOS_CLI"), QStringLiteral("COD_CLI = :c"), {{QStringLiteral("c"), cliente}}, QString(), QStringLiteral("COD_VEI"));
    // A single vehicle is taken without asking; with two or more the user picks from a list
    // limited to this customer.
    if (veiculos.size() == 1) BuscaVeiculo(veiculos.first().value(QStringLiteral("COD_VEI")).toInt());
    else if (veiculos.size() > 1) ChamaVeiculo(cliente);
}

void TFrmOrdemServico::btnVeiculosClick()
{
    const int antes = edtCliente->currentData().toInt();
    // With 0 the search covers the vehicles of all customers, so the owner of the chosen one may
    // replace the customer on the screen. The codes before and after the call show whether that
    // happened.
    ChamaVeiculo(0);
    const int cliente = edtCliente->currentData().toInt();
    // The vehicle's owner became the customer: its credit is tested.
    if (cliente > 0 && cliente != antes && cliente != m_clienteTestado && m_ctx.atual(&Contexto::clientes))
        if (TfrmFuncoesAplicativo* f = m_ctx.funcoesEmUso(); f && m_ctx.dialogosEmUso()
                                                             && f->TestaLimCredito(cliente, Decimal(), *m_ctx.dialogosEmUso()))
            m_clienteTestado = cliente;
    // When the test fails, m_clienteTestado keeps its earlier value. With the focus on this field,
    // leaving it runs edtClienteExit, which tests the customer again.
    edtCliente->setFocus();
}

// Lets the user pick a vehicle and then makes its owner the order's customer. False means nothing
// was picked, or the database or dialogs were not at hand; the screen is then unchanged.
bool TFrmOrdemServico::ChamaVeiculo(int codCliente)
{
    Tger_uteis* u = m_ctx.dialogosEmUso();
    TdtmAplicativo* m = m_ctx.atual(&Contexto::aplicativo);
    if (!u || !m) return false;
    QStringList argumentos{QStringLiteral("VEICULO_CLIENTE")};
    // The column and its value are added as a pair and narrow the list to one customer; without
    // them the search is not limited.
    if (codCliente > 0) argumentos << QStringLiteral("v.cod_cli") << QString::number(codCliente);
    const int codigo = u->Busca_dados_padrao(argumentos).toInt();
    if (codigo <= 0) return false;
    BuscaVeiculo(codigo);
    const int dono = m->primeiraLinha(QStringLiteral("VEICULOS_CLI"), QStringLiteral("COD_VEI = :v"), {{QStringLiteral("v"), codigo}},
                                      QStringLiteral("COD_CLI"))
                         .value(QStringLiteral("COD_CLI"))
                         .toInt();
    if (dono > 0) {
        const int i = edtCliente->findData(dono);
        if (i >= 0) edtCliente->setCurrentIndex(i);
        // Marks the owner as already loaded. Otherwise edtClienteExit would see a changed customer
        // and clear the vehicle code that BuscaVeiculo has just set.
        m_clienteCarregado = dono;
    }
    return true;
}

// Copies a registered vehicle into the fields. The odometer readings are left alone, as they
// belong to the order and not to the vehicle's record.
void TFrmOrdemServico::BuscaVeiculo(int codVeiculo)
{
    TdtmAplicativo* m = m_ctx.atual(&Contexto::aplicativo);
    if (!m) return;
    const QVariantMap v = m->primeiraLinha(QStringLiteral("VEICULOS_CLI"), QStringLiteral("COD_VEI = :v"), {{QStringLiteral("v"), codVeiculo}});
    // An unknown code changes nothing: the fields and ordem.cab.codVeiculo are set together or not
    // at all.
    if (v.isEmpty()) return;
    auto texto = [&](const char* c) { return v.value(QLatin1String(c)).toString().trimmed(); };
    edtPlaca->setText(texto("PLACA_VEI"));
    edtVeiculo->setText(texto("DESC_VEI"));
    edtFrota->setText(texto("FROTA"));
    edtmodelov->setText(texto("MODELO"));
    edtModelo->setText(texto("MODELO"));
    edtano->setText(texto("ANO_MOD"));
    edtcor->setText(texto("COR_VEI"));
    edtchassi->setText(texto("CHASSI"));
    edtcombustivel->setText(texto("COMB_VEI"));
    edtmotor->setText(texto("MOTOR"));
    ordem.cab.codVeiculo = codVeiculo;
}

// ---- photo and documents ----

void TFrmOrdemServico::mostraFoto(const QString& arquivo)
{
    // A file that is missing or is no readable picture gives a null pixmap and is treated like no
    // photo at all.
    const QPixmap imagem = arquivo.isEmpty() ? QPixmap() : QPixmap(arquivo);
    // The label's property is where the form keeps the current photo path. telaParaOrdem and
    // ordemParaTela read it from there, so it must be set for a picture that really loaded and
    // emptied otherwise.
    Imagem->setProperty("arquivo", imagem.isNull() ? QString() : arquivo);
    // Setting a text also removes the earlier picture from the label. A picture is fitted into 220
    // x 175 with its proportions kept: 800 x 600 is shown as 220 x 165.
    if (imagem.isNull()) Imagem->setText(QStringLiteral("Imagem 220 x 175 Pixels"));
    else Imagem->setPixmap(imagem.scaled(Imagem->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    btnEliminaFoto->setVisible(!imagem.isNull());
}

void TFrmOrdemServico::btnbuscafotoClick()
{
    const QStringList escolhidos =
        vk::core::escolheArquivosAbrir(QStringLiteral("Localizar foto"), pastaPrograma,
                                       QStringLiteral("Imagens|*.jpg;*.jpeg;*.png;*.bmp;*.gif|Todos|*.*"), this);
    if (escolhidos.isEmpty()) return;
    // Only the first file is used, even if the dialog returns more than one.
    mostraFoto(escolhidos.first());
    // mostraFoto returns nothing; an empty path after the call is how a file that could not be
    // loaded shows itself.
    if (Imagem->property("arquivo").toString().isEmpty()) avisa(QString::fromUtf8("Arquivo de imagem inválido."));
}

void TFrmOrdemServico::btnEliminaFotoClick()
{
    mostraFoto(QString()); // the next save stores "NAO"; the file stays on disk
}

namespace {

// "Fotos/OS_<n>" of the program folder, made when missing.
QString pastaDaOrdem(const QString& programa, int ordem)
{
    const QString pasta = QDir(programa).filePath(QStringLiteral("Fotos/OS_") + QString::number(ordem));
    // Also creates the Fotos folder above it when that is missing, and does no harm when both are
    // there. Order 12 gets Fotos/OS_12.
    QDir().mkpath(pasta);
    return pasta;
}

} // namespace

void TFrmOrdemServico::BitBtn1Click()
{
    // At rest the order number is 0, and no folder must be made for it.
    if (ordem.codOrdem <= 0) return;
    abreNoSistema(pastaDaOrdem(pastaPrograma, ordem.codOrdem));
}

void TFrmOrdemServico::btndocAuxiliarClick()
{
    if (ordem.codOrdem <= 0) return;
    const QString modelo = QDir(pastaPrograma).filePath(QStringLiteral("Fotos/DocAux_000.xlsx"));
    const QString pasta = pastaDaOrdem(pastaPrograma, ordem.codOrdem);
    const QString doc = QDir(pasta).filePath(QStringLiteral("DocAux_") + QString::number(ordem.codOrdem) + QStringLiteral(".xlsx"));
    // The template is copied the first time only. Afterwards the order's own file,
    // Fotos/OS_12/DocAux_12.xlsx for order 12, is opened as it stands, so what was written in it
    // is kept.
    if (!QFileInfo::exists(doc)) {
        if (!QFileInfo::exists(modelo)) {
            avisa(kSemDocAux + QDir::toNativeSeparators(modelo));
            return;
        }
        if (!QFile::copy(modelo, doc)) {
            avisa(kSemDocAux + QDir::toNativeSeparators(modelo));
            return;
        }
    }
    abreNoSistema(doc);
}

// ---- slips, printing, registers ----

void TFrmOrdemServico::btnBoletosClick()
{
    // A visible button is part of the condition, so code calling this has to show it first.
    // isVisible is also false while the form itself is not on the screen.
    if (!memoFormastmp.contains(kVendaAPrazo, Qt::CaseInsensitive) || !btnBoletos->isVisible()) return;
    TdtmReceber* r = m_ctx.atual(&Contexto::receber);
    if (!r || !pergunta(kImprimirBoletos)) return;
    const int numero = ordem.codOrdem;
    // The title is found by customer, by operation type 'OS' and by the order number, which is
    // passed as text. The first row found supplies the title number for the slips.
    const QVariantMap titulo = r->primeiraLinha(QStringLiteral("CONTASARECEBER"), QStringLiteral("COD_CLI = :c AND TIPO_OP = 'OS' AND NUMERO_OP = :n"),
                                                {{QStringLiteral("c"), ordem.cab.codCli}, {QStringLiteral("n"), QString::number(numero)}},
                                                QStringLiteral("NRO_TIT"));
    if (titulo.isEmpty()) return;
    if (emiteBoletos) emiteBoletos(ordem.cab.codCli, titulo.value(QStringLiteral("NRO_TIT")).toString().trimmed());
}

void TFrmOrdemServico::Imprimir_a_os(const QString& tipo)
{
    if (ordem.codOrdem <= 0) return;
    TFrmOrdemServico_v2_Print impressao(m_ctx, this);
    // Handed on only when set; otherwise the print form keeps its own way of showing the note.
    if (mostraNota) impressao.mostraNota = mostraNota;
    impressao.setGeometry(geometry());
    if (tipo == QLatin1String("OS")) {
        impressao.Seleciona_Os(ordem.codOrdem);
        vk::ui::execModal(impressao);
    } else if (tipo == QLatin1String("Promissoria")) {
        // The promissory note takes both the setting and a yes from the user, while the order
        // sheet is shown without asking here. Another tipo prints nothing.
        ConfigGeralStore* cfg = m_ctx.atual(&Contexto::config);
        if (cfg && TextoParaBooleano(cfg->Busca_Valor_Referencia(QStringLiteral("chkPrintNotaPromOS"))) && pergunta(kImprimirNota))
            impressao.ImprimeNotaPromissoria(ordem.codOrdem);
    }
}

void TFrmOrdemServico::VeiculosClick()
{
    if (!m_veiculoEmpresa) return;
    if (Tger_uteis* u = m_ctx.dialogosEmUso()) u->ChamaMenu(9, QString(), QStringLiteral("FrmOrdemServico"));
}

void TFrmOrdemServico::Add_status_analise()
{
    // clear() empties the editor as well, and the first item added would put its own text there.
    // The typed status is therefore saved before the refill and written back at the end.
    const QString atual = edtStatusAnalise->currentText();
    edtStatusAnalise->clear();
    if (TdtmAplicativo* m = m_ctx.atual(&Contexto::aplicativo)) {
        vk::db::Query q(m->mainDb,
                        QStringLiteral("SELECT DISTINCT STATUS_ANALISE FROM ORDEM_SERVICO WHERE STATUS_ANALISE IS NOT NULL AND STATUS_ANALISE <> '' "
                                       "ORDER BY STATUS_ANALISE"),
                        {}, &m->mainTx);
        for (q.Open(); !q.Eof(); q.Next()) edtStatusAnalise->addItem(q.Fields(0).AsString().trimmed());
        q.Close();
    }
    edtStatusAnalise->setCurrentText(atual);
}

// ---- the mechanic of a line and its commission ----

bool TFrmOrdemServico::mecanicoExiste(int codigo) const
{
    // Without a database the answer is false, so validaMecanico then refuses every code except 0.
    TdtmAplicativo* m = m_ctx.atual(&Contexto::aplicativo);
    return m && !m->primeiraLinha(QStringLiteral("MECANICO"), QStringLiteral("COD_MEC = :c"), {{QStringLiteral("c"), codigo}}, QStringLiteral("COD_MEC"))
                     .isEmpty();
}

Decimal TFrmOrdemServico::comissaoDoMecanico(int codigo) const
{
    // A missing database, an unknown mechanic and a null rate all give a commission of 0.
    TdtmAplicativo* m = m_ctx.atual(&Contexto::aplicativo);
    if (!m) return {};
    return vk::decimalOf(m->primeiraLinha(QStringLiteral("MECANICO"), QStringLiteral("COD_MEC = :c"), {{QStringLiteral("c"), codigo}},
                                          QStringLiteral("COM_MEC"))
                             .value(QStringLiteral("COM_MEC")))
        .value_or(Decimal());
}

// Collects the mechanic's, the product's and the department's rate and lets comissaoDaLinha choose
// among them by the setting edtComissaoOS. It also reads tblItensTemp, so the line concerned has
// to be the table's current record.
Decimal TFrmOrdemServico::comissaoDoProduto(int produto, int mecanico) const
{
    TdtmAplicativo* m = m_ctx.atual(&Contexto::aplicativo);
    if (!m) return {};
    const QVariantMap p = m->primeiraLinha(QStringLiteral("MERCADORIAS"), QStringLiteral("COD_RED = :c"), {{QStringLiteral("c"), produto}},
                                           QStringLiteral("COMISSAO, DEP_MER"));
    const Decimal doProduto = vk::decimalOf(p.value(QStringLiteral("COMISSAO"))).value_or(Decimal());
    // The department comes from the product's own row; a product that is not found leads to
    // department code 0.
    const QVariantMap d = m->primeiraLinha(QStringLiteral("DEPARTAMENTOS"), QStringLiteral("COD_DEP = :d"),
                                           {{QStringLiteral("d"), p.value(QStringLiteral("DEP_MER")).toInt()}}, QStringLiteral("COM_DEP"));
    // No department row: the line keeps what it had.
    const Decimal doDepartamento = d.isEmpty() ? tblItensTemp.FieldByName(QStringLiteral("Com_mec")).AsDecimal()
                                               : vk::decimalOf(d.value(QStringLiteral("COM_DEP"))).value_or(Decimal());
    return comissaoDaLinha(m_origemComissao, comissaoDoMecanico(mecanico), doProduto, doDepartamento);
}
