/*
 * Builds the maintenance window in code and wires its buttons to the job functions of vk::toolbox.
 * The constructor lays out the tabs, wraps each page in a scroll area and then connects the
 * buttons, whose handlers read the fields at the moment of the click and pass them on, mostly with
 * the one shared progress bar. The department panel starts with empty lists: AbrirArquivos() must
 * fill them before its two jobs do anything. That call also marks the product tables as opened,
 * which tells the destructor to close them.
 */
#include "frmUpGrade.h"

#include "ImportaXmlVendasAba.h"
#include "ManutencaoCaixa.h"
#include "ManutencaoEstoque.h"
#include "ManutencaoProdutos.h"
#include "ManutencaoTributos.h"

#include <data/DtmMercadorias.h>
#include <platform/db/Table.h>

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace vk::toolbox;

namespace {

// The parent given here owns the widget and deletes it, so callers keep plain pointers. The object
// name lets a widget be found by name through Qt.
template <typename T>
T* cria(QWidget* pai, const char* nome)
{
    auto* w = new T(pai);
    w->setObjectName(QString::fromLatin1(nome));
    return w;
}

QPushButton* botao(QWidget* pai, const char* nome, const QString& titulo)
{
    auto* b = cria<QPushButton>(pai, nome);
    b->setText(titulo);
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter would then press the
    // focused one. Turning that off lets Enter reach keyPressEvent(), which moves the focus
    // instead of starting a job.
    b->setAutoDefault(false);
    return b;
}

QDateEdit* campoData(QWidget* pai, const char* nome, const QDate& valor)
{
    auto* d = cria<QDateEdit>(pai, nome);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    d->setCalendarPopup(true);
    d->setDate(valor);
    return d;
}

// A button of a job the program does not have: shown disabled, the reason as its tooltip.
void semTarefa(QPushButton* b, const QString& motivo)
{
    // A disabled button sends no clicked signal, which is why the buttons passed here have no
    // connect() in the constructor.
    b->setEnabled(false);
    b->setToolTip(motivo);
}

// Reads the integer key stored with the chosen item. With nothing chosen the data is an invalid
// QVariant and the result is 0, so a caller that needs a real choice must check currentIndex()
// first, as the department handlers do for cbxDepartamento.
int codigoDoCombo(const QComboBox* c)
{
    return c->currentData().toInt();
}

} // namespace

TfrmUpGrade::TfrmUpGrade(const Contexto& ctx, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmUpGrade"));
    setWindowTitle(QStringLiteral("UpGrade de dados"));
    setWindowState(Qt::WindowMaximized);
    auto* raiz = new QVBoxLayout(this);

    // Top panel: close, the receivables conversion and the progress bar.
    auto* topo = cria<QFrame>(this, "pnlTopo");
    auto* lTopo = new QHBoxLayout(topo);
    btnFechar = botao(topo, "btnFechar", QStringLiteral("Fechar"));
    btnFechar->setToolTip(QStringLiteral("Fechar a Janela"));
    btnUpgradeReceber = botao(topo, "btnUpgradeReceber", QStringLiteral("Upgrade do contas a receber"));
    ProgressBar1 = cria<QProgressBar>(topo, "ProgressBar1");
    // The same maximum that TarefaManutencao uses by default, so the bar has a sensible scale
    // before the first job sets its own.
    ProgressBar1->setMaximum(500);
    ProgressBar1->setValue(0);
    lTopo->addWidget(btnFechar);
    lTopo->addWidget(btnUpgradeReceber);
    // The stretch factor gives the bar the width that the two buttons leave free.
    lTopo->addWidget(ProgressBar1, 1);
    raiz->addWidget(topo);

    PageControl1 = cria<QTabWidget>(this, "PageControl1");
    raiz->addWidget(PageControl1, 1);

    // "Upgrade1"
    auto* tab1 = cria<QWidget>(PageControl1, "TabSheet1");
    auto* g1 = new QGridLayout(tab1);
    btnTiraAcento = botao(tab1, "btnTiraAcento", QStringLiteral("Tira acento do nome de clientes"));
    lblCliente = cria<QLabel>(tab1, "lblCliente");
    btnAjustaNfeMecanica = botao(tab1, "btnAjustaNfeMecanica", QStringLiteral("Ajustas NFE da Mecanica Alvor"));
    edtDataNfeMecanica = campoData(tab1, "edtDataNfeMecanica", QDate(2022, 7, 14));
    g1->addWidget(btnTiraAcento, 0, 0);
    g1->addWidget(lblCliente, 0, 1);
    g1->addWidget(btnAjustaNfeMecanica, 1, 0);
    g1->addWidget(edtDataNfeMecanica, 1, 1);
    // The empty row 2 and column 2 take up the spare space, which keeps the controls together at
    // the top left. The other tabs use the same device.
    g1->setRowStretch(2, 1);
    g1->setColumnStretch(2, 1);
    PageControl1->addTab(tab1, QStringLiteral("Upgrade1"));

    // "Upgrade2"
    auto* tab2 = cria<QWidget>(PageControl1, "TabSheet2");
    auto* g2 = new QGridLayout(tab2);
    btnImportaCidades = botao(tab2, "btnImportaCidades", QStringLiteral("Importar cadstro de cidades do ibge"));
    btnVeiculosPadox = botao(tab2, "btnVeiculosPadox", QStringLiteral("Veiculos padox - BD Vorlen"));
    btnAjustaCompostos = botao(tab2, "btnAjustaCompostos", QStringLiteral("Ajustar Produtos Compostos - Trindal"));
    btnReverterValorVenda = botao(tab2, "btnReverterValorVenda", QStringLiteral("Reverter processo de valor de venda"));
    btnBuscaPrecoLog = botao(tab2, "btnBuscaPrecoLog", QStringLiteral("Buscar Preco de venda dos produtos do log de precos"));
    btnEliminaInativos = botao(tab2, "btnEliminaInativos", QStringLiteral("Eliminar produtos inativos sem movimento"));
    btnAjustaDescontoCupom = botao(tab2, "btnAjustaDescontoCupom", QStringLiteral("Ajusta desconto do cupom"));
    btnAjustaCodigoCtb = botao(tab2, "btnAjustaCodigoCtb", QStringLiteral("ajusta codigo CTB"));
    btnCruzamentoEstoque = botao(tab2, "btnCruzamentoEstoque", QStringLiteral("Cruzamento do estoque X estoque 2"));
    btnLogEstoqueInicial = botao(tab2, "btnLogEstoqueInicial", QStringLiteral("Ajusta log do estoque - inicial"));
    edtCodigoProduto = cria<QLineEdit>(tab2, "edtCodigoProduto");
    btnEstoqueProdutoLog = botao(tab2, "btnEstoqueProdutoLog", QStringLiteral("Ajustar o estoque deste produto com o do LOG"));
    btnEstoquesPeloLog = botao(tab2, "btnEstoquesPeloLog", QStringLiteral("Ajustar os estoques de todos os produto com o do LOG"));
    edtEmpresa = cria<QLineEdit>(tab2, "edtEmpresa");
    // Starts at 0 so that the multi-company job receives a number even when the user leaves the
    // field alone.
    edtEmpresa->setText(QStringLiteral("0"));
    btnEstoqueMultiEmpresa = botao(tab2, "btnEstoqueMultiEmpresa", QStringLiteral("Iniciar estoque multi empresa"));
    btnLogPelosEstoques = botao(tab2, "btnLogPelosEstoques",
                                QStringLiteral("Ajustar o estoque do LOG com os do produtos -  (Quando Log não inicializado)"));
    // r counts the rows of column 0. The eight buttons take rows 0 to 7 in the order of the list,
    // so moving a name in the list moves its button on the screen.
    int r = 0;
    for (QPushButton* b : {btnImportaCidades, btnVeiculosPadox, btnAjustaCompostos, btnReverterValorVenda, btnBuscaPrecoLog,
                           btnEliminaInativos, btnAjustaDescontoCupom, btnAjustaCodigoCtb})
        g2->addWidget(b, r++, 0);
    // Counting starts again at the top for the right-hand side, columns 1 and 2. A button without
    // a field spans both columns.
    r = 0;
    g2->addWidget(btnCruzamentoEstoque, r++, 1, 1, 2);
    g2->addWidget(btnLogEstoqueInicial, r++, 1, 1, 2);
    // r is not advanced here because the field shares its row with the button added next, which
    // does the increment. The code field and its button both land on row 2, and the company field
    // and its button on row 4.
    g2->addWidget(edtCodigoProduto, r, 1);
    g2->addWidget(btnEstoqueProdutoLog, r++, 2);
    g2->addWidget(btnEstoquesPeloLog, r++, 1, 1, 2);
    g2->addWidget(edtEmpresa, r, 1);
    g2->addWidget(btnEstoqueMultiEmpresa, r++, 2);
    g2->addWidget(btnLogPelosEstoques, r++, 1, 1, 2);
    // Row 9 lies below both columns, whose last rows are 7 and 5, so only empty space stretches.
    g2->setRowStretch(9, 1);
    PageControl1->addTab(tab2, QStringLiteral("Upgrade2"));

    // "Upgrade 3"
    auto* tab3 = cria<QWidget>(PageControl1, "TabSheet3");
    auto* g3 = new QGridLayout(tab3);
    btnZeraGeradores = botao(tab3, "btnZeraGeradores", QStringLiteral("Zerar gerador  de códigos dos cadastros"));
    btnLotesCompra = botao(tab3, "btnLotesCompra", QStringLiteral("Lancar Lotes de compra"));
    btnNcm2016 = botao(tab3, "btnNcm2016", QStringLiteral("Reimportar tabela de codigo NCM ( 2016 )"));
    btnNcmInvalido2017 = botao(tab3, "btnNcmInvalido2017", QStringLiteral("Processar cadastro de mercadorias Tira NCM invalido ( 2017 )"));
    btnNcm2017 = botao(tab3, "btnNcm2017", QStringLiteral("Reimportar tabela de codigo NCM ( 2017 )"));
    btnCest2018 = botao(tab3, "btnCest2018", QStringLiteral("Processar mercadorias ajusta Cod_cest 2018"));
    btnRound2Decimais = botao(tab3, "btnRound2Decimais", QStringLiteral("Aplicar Round( 2 dec ) nos valores de venda - ( Velaspo )"));
    btnMarcaProduto = botao(tab3, "btnMarcaProduto", QStringLiteral("Ajustar Marca Produto - base Corvim"));
    auto* pnlItens = cria<QGroupBox>(tab3, "pnlItensCupom");
    auto* lItens = new QHBoxLayout(pnlItens);
    edtItensCupomInicio = campoData(pnlItens, "edtItensCupomInicio", QDate::currentDate());
    edtItensCupomFim = campoData(pnlItens, "edtItensCupomFim", QDate::currentDate());
    btnProcessaItensCupom = botao(pnlItens, "btnProcessaItensCupom", QStringLiteral("Processa itens de cupom"));
    lItens->addWidget(edtItensCupomInicio);
    lItens->addWidget(edtItensCupomFim);
    lItens->addWidget(btnProcessaItensCupom);
    r = 0;
    for (QPushButton* b : {btnZeraGeradores, btnLotesCompra, btnNcm2016, btnNcmInvalido2017, btnNcm2017, btnCest2018,
                           btnRound2Decimais, btnMarcaProduto})
        g3->addWidget(b, r++, 0);
    // The eight buttons used rows 0 to 7, so the panel goes to row 8 and the stretch below falls
    // on row 9. Adding a button to the list shifts both without further changes.
    g3->addWidget(pnlItens, r++, 0);
    g3->setRowStretch(r, 1);
    g3->setColumnStretch(1, 1);
    PageControl1->addTab(tab3, QStringLiteral("Upgrade 3"));

    // "Importacao de XML de vendas para dentro do sistema VKQ": the import's own panel.
    tabXmlVendas = cria<QWidget>(PageControl1, "TabSheetXml");
    auto* lXml = new QVBoxLayout(tabXmlVendas);
    abaXml = new vk::toolbox::ImportaXmlVendasAba(ctx, tabXmlVendas);
    // The import shares the window's bar, so ProgressBar1 has to exist before this tab is built.
    abaXml->setBarraProgresso(ProgressBar1);
    lXml->addWidget(abaXml);
    PageControl1->addTab(tabXmlVendas, QStringLiteral("Importacao de XML de vendas para dentro do sistema VKQ"));

    // "upgrade 4": the department panel and the NFC-e tax jobs.
    auto* tab4 = cria<QWidget>(PageControl1, "TabSheet4");
    auto* g4 = new QGridLayout(tab4);
    auto* pnlDep = cria<QGroupBox>(tab4, "pnlDepartamento");
    auto* gDep = new QGridLayout(pnlDep);
    btnAbrirArquivos = botao(pnlDep, "btnAbrirArquivos", QStringLiteral("Abrir arquivos"));
    cbxDepartamento = cria<QComboBox>(pnlDep, "cbxDepartamento");
    cbxAliquotas = cria<QComboBox>(pnlDep, "cbxAliquotas");
    cbxTributosPC = cria<QComboBox>(pnlDep, "cbxTributosPC");
    cbxTributosIcms = cria<QComboBox>(pnlDep, "cbxTributosIcms");
    btnAjustaDepartamento = botao(pnlDep, "btnAjustaDepartamento", QStringLiteral("Ajustar departamento"));
    btnDeixaInativo = botao(pnlDep, "btnDeixaInativo", QStringLiteral("Deixar inativo"));
    gDep->addWidget(btnAbrirArquivos, 0, 0, 1, 2);
    // Pairs each label with its list so that one loop lays them out. The order here is the order
    // on the screen.
    const std::pair<const char*, QComboBox*> combos[] = {{"Departamento:", cbxDepartamento},
                                                          {"Aliquotas:", cbxAliquotas},
                                                          {"Tributos PC:", cbxTributosPC},
                                                          {"Tributos ICMS:", cbxTributosIcms}};
    // Row 0 holds btnAbrirArquivos. The four lists take rows 1 to 4, and r is left at 5 for the
    // two buttons.
    r = 1;
    for (const auto& [rotulo, combo] : combos) {
        gDep->addWidget(new QLabel(QString::fromUtf8(rotulo), pnlDep), r, 0);
        gDep->addWidget(combo, r++, 1);
    }
    gDep->addWidget(btnAjustaDepartamento, r, 0);
    gDep->addWidget(btnDeixaInativo, r, 1);
    btnAjustaTribNfce = botao(tab4, "btnAjustaTribNfce", QStringLiteral("Ajusta Tributos de NFCE"));
    btnAjustaTribNfceCupom = botao(tab4, "btnAjustaTribNfceCupom", QStringLiteral("Ajusta Tributos de NFCE - no cupom"));
    edtTribCupomInicio = campoData(tab4, "edtTribCupomInicio", QDate::currentDate());
    edtTribCupomFim = campoData(tab4, "edtTribCupomFim", QDate::currentDate());
    lblProduto = cria<QLabel>(tab4, "lblProduto");
    g4->addWidget(pnlDep, 0, 0, 1, 4);
    g4->addWidget(btnAjustaTribNfce, 1, 0);
    g4->addWidget(btnAjustaTribNfceCupom, 2, 0);
    g4->addWidget(edtTribCupomInicio, 2, 1);
    g4->addWidget(edtTribCupomFim, 2, 2);
    g4->addWidget(lblProduto, 2, 3);
    g4->setRowStretch(3, 1);
    PageControl1->addTab(tab4, QStringLiteral("upgrade 4"));

    // "Verifica Base de dados DALMER"
    auto* tab5 = cria<QWidget>(PageControl1, "TabSheet5");
    auto* g5 = new QGridLayout(tab5);
    edtNumeroInicial = cria<QLineEdit>(tab5, "edtNumeroInicial");
    edtNumeroFinal = cria<QLineEdit>(tab5, "edtNumeroFinal");
    // The upper limit is the largest 32-bit int, in keeping with the toInt() that the cash
    // handlers apply to the text. An empty field still passes through them and reads as 0.
    edtNumeroInicial->setValidator(new QIntValidator(0, 2147483647, edtNumeroInicial));
    edtNumeroFinal->setValidator(new QIntValidator(0, 2147483647, edtNumeroFinal));
    btnLancaCupomCaixa = botao(tab5, "btnLancaCupomCaixa", QStringLiteral("Lanca Cupom no Caixa - aberto"));
    btnLancaRecebidasCaixa = botao(tab5, "btnLancaRecebidasCaixa", QStringLiteral("Lanca Recebidas no Caixa - aberto"));
    g5->addWidget(edtNumeroInicial, 0, 0);
    g5->addWidget(edtNumeroFinal, 0, 1);
    g5->addWidget(btnLancaCupomCaixa, 1, 0);
    g5->addWidget(btnLancaRecebidasCaixa, 1, 1);
    g5->setRowStretch(2, 1);
    g5->setColumnStretch(2, 1);
    PageControl1->addTab(tab5, QStringLiteral("Verifica Base de dados DALMER"));
    // A page taller than the screen scrolls inside its tab, so the window fits 1366x768.
    for (int i = 0; i < PageControl1->count(); ++i) {
        // removeTab() takes the page off the tab bar without deleting it, so the pointer stays
        // good. The title has to be read first, because it goes away with the tab.
        QWidget* pagina = PageControl1->widget(i);
        const QString titulo = PageControl1->tabText(i);
        PageControl1->removeTab(i);
        auto* rolagem = new QScrollArea(PageControl1);
        rolagem->setObjectName(pagina->objectName() + QStringLiteral("_rolagem"));
        rolagem->setWidgetResizable(true);
        rolagem->setFrameShape(QFrame::NoFrame);
        // The scroll area becomes the page's parent and owner. From here on the tab widget's pages
        // are the scroll areas, so looking up tabXmlVendas with indexOf() on PageControl1 would
        // not find it; the area is named after its page, as in TabSheet1_rolagem.
        rolagem->setWidget(pagina);
        // Going back in at the same index keeps the order of the tabs and restores the count, so
        // the loop visits each page once.
        PageControl1->insertTab(i, rolagem, titulo);
    }
    // Taking tabs out and putting them back can move the selection, so the first tab is chosen
    // once the loop is over.
    PageControl1->setCurrentIndex(0);
    PageControl1->setVisible(true);

    // ---- The buttons ----
    connect(btnFechar, &QPushButton::clicked, this, [this] { done(1); });

    // Stock jobs.
    QProgressBar* bar = ProgressBar1;
    // The handlers copy the pointer bar, since they run long after this constructor has returned
    // and its local variables are gone. Passing this as the context ends the connections together
    // with the window.
    connect(btnCruzamentoEstoque, &QPushButton::clicked, this, [bar] { CruzamentoEstoque(bar); });
    connect(btnLogEstoqueInicial, &QPushButton::clicked, this, [bar] { AjustaLogEstoqueInicial(bar); });
    connect(btnEstoqueProdutoLog, &QPushButton::clicked, this, [this] {
        // The code goes to the job as typed, with no check here. The focus then returns to the
        // field, ready for the next product.
        AjustaEstoqueProdutoPeloLog(edtCodigoProduto->text());
        edtCodigoProduto->setFocus();
    });
    connect(btnEstoquesPeloLog, &QPushButton::clicked, this, [bar] { AjustaEstoquesPeloLog(bar); });
    connect(btnLogPelosEstoques, &QPushButton::clicked, this, [bar] { AjustaLogPelosEstoques(bar); });
    connect(btnEstoqueMultiEmpresa, &QPushButton::clicked, this, [this, bar] { IniciaEstoqueMultiEmpresa(edtEmpresa->text(), bar); });
    connect(btnLotesCompra, &QPushButton::clicked, this, [bar] { LancaLotesCompra(bar); });
    connect(btnZeraGeradores, &QPushButton::clicked, this, [] { ZeraGeradores(); });

    // Product and register jobs.
    connect(btnReverterValorVenda, &QPushButton::clicked, this, [bar] { ReverterValorVenda(bar); });
    connect(btnEliminaInativos, &QPushButton::clicked, this, [bar] { EliminarInativosSemMovimento(bar); });
    connect(btnRound2Decimais, &QPushButton::clicked, this, [bar] { ArredondaValoresVenda(bar); });
    connect(btnAjustaCompostos, &QPushButton::clicked, this, [bar] { AjustaProdutosCompostos(bar); });
    connect(btnVeiculosPadox, &QPushButton::clicked, this, [bar] { VeiculosParadox(bar); });
    connect(btnTiraAcento, &QPushButton::clicked, this, [this, bar] { TiraAcentoClientes(lblCliente, bar); });
    connect(btnAbrirArquivos, &QPushButton::clicked, this, [this] { AbrirArquivos(); });
    connect(btnAjustaDepartamento, &QPushButton::clicked, this, [this] {
        // No department is chosen until AbrirArquivos() has filled the list, and an empty table
        // leaves it that way. The job is then not started, instead of running with department 0.
        if (cbxDepartamento->currentIndex() < 0) return;
        // The rate's key is text and the two tax keys are integers, matching the chaveTexto values
        // used in AbrirArquivos(). Only the department is checked above: an empty rate list passes
        // an empty string, and an empty tax list passes 0.
        AjustaDepartamento(codigoDoCombo(cbxDepartamento), cbxDepartamento->currentText(),
                           cbxAliquotas->currentData().toString(), codigoDoCombo(cbxTributosPC),
                           codigoDoCombo(cbxTributosIcms));
    });
    connect(btnDeixaInativo, &QPushButton::clicked, this, [this] {
        if (cbxDepartamento->currentIndex() < 0) return;
        // The lists are read again only when the job answers true. Refilling them puts each
        // selection back on its first row, so the department just handled does not stay chosen.
        if (DeixaInativoDepartamento(codigoDoCombo(cbxDepartamento), cbxDepartamento->currentText())) AbrirArquivos();
    });

    // Jobs left out of this installation (see the maintenance notes).
    const QString paradox = QStringLiteral("Gravação nas tabelas Paradox da versão anterior: não disponível.");
    semTarefa(btnImportaCidades, paradox);
    semTarefa(btnBuscaPrecoLog, paradox);
    semTarefa(btnMarcaProduto, QStringLiteral("Ajuste exclusivo de uma base de cliente: não disponível."));
    semTarefa(btnUpgradeReceber, QStringLiteral("Arquivos DOS da versão anterior: conversão não disponível."));

    // Tax-code, cash and document jobs.
    connect(btnAjustaTribNfce, &QPushButton::clicked, this, [bar] { vk::toolbox::btnAjustaTribNfce(bar); });
    connect(btnAjustaTribNfceCupom, &QPushButton::clicked, this, [this, bar] {
        // The job takes the period from the two date fields. The callback shows each code it is
        // given in lblProduto, beside those fields.
        AjustaTribNfceCupom(edtTribCupomInicio->date(), edtTribCupomFim->date(), bar,
                            [this](int codigo) { lblProduto->setText(QString::number(codigo)); });
    });
    connect(btnNcm2016, &QPushButton::clicked, this, [] { ReimportarNcm2016(); });
    connect(btnNcmInvalido2017, &QPushButton::clicked, this, [] { ProcessarNcmInvalido2017(); });
    connect(btnNcm2017, &QPushButton::clicked, this, [] { ReimportarNcm2017(); });
    connect(btnCest2018, &QPushButton::clicked, this, [] { ProcessarCest2018(); });
    // The date is read at the click, so the job uses what the field shows then and not the initial
    // 14/07/2022.
    connect(btnAjustaNfeMecanica, &QPushButton::clicked, this, [this, bar] { AjustaNfeEstoque2(edtDataNfeMecanica->date(), bar); });
    connect(btnAjustaDescontoCupom, &QPushButton::clicked, this, [bar] { AjustaDescontoCupom(bar); });
    connect(btnAjustaCodigoCtb, &QPushButton::clicked, this, [bar] { AjustaCodigoCtb(bar); });
    connect(btnProcessaItensCupom, &QPushButton::clicked, this, [this, bar] {
        ProcessaItensCupom(edtItensCupomInicio->date(), edtItensCupomFim->date(), bar);
    });
    connect(btnLancaCupomCaixa, &QPushButton::clicked, this, [this, bar] {
        // The numbers come from the two fields, and an empty one counts as 0. The date is fixed at
        // 1 June 2023, the same as in the handler below, and no field of the window changes it.
        LancaCupomNoCaixa(edtNumeroInicial->text().toInt(), edtNumeroFinal->text().toInt(), QDate(2023, 6, 1), bar);
    });
    connect(btnLancaRecebidasCaixa, &QPushButton::clicked, this, [this, bar] {
        LancaRecebidasNoCaixa(edtNumeroInicial->text().toInt(), edtNumeroFinal->text().toInt(), QDate(2023, 6, 1), bar);
    });
}

TfrmUpGrade::~TfrmUpGrade()
{
    // Closes the product tables only if this window opened them and the product module still
    // exists. The names must stay the same as those opened in AbrirArquivos(), or a table would be
    // left open.
    if (m_tabelasAbertas && DtmMercadorias)
        DtmMercadorias->dtmMercadoriasClose({QStringLiteral("Aliquotas"), QStringLiteral("Departamentos"),
                                             QStringLiteral("TributosIcm"), QStringLiteral("TributosPC")});
}

void TfrmUpGrade::AbrirArquivos()
{
    // Without the product module the lists stay as they are and no message is shown.
    if (!DtmMercadorias) return;
    DtmMercadorias->dtmMercadoriasOpen({QStringLiteral("Aliquotas"), QStringLiteral("Departamentos"),
                                        QStringLiteral("TributosIcm"), QStringLiteral("TributosPC")});
    // Set only after the open call returns: if that call throws, the destructor does not try to
    // close the tables.
    m_tabelasAbertas = true;
    // Each list shows a name and keeps the row's key.
    auto enche = [](QComboBox* combo, vk::db::Table* tabela, const char* chave, const char* nome, bool chaveTexto) {
        // Emptying the list first lets AbrirArquivos() run again without doubling the items. A
        // null table leaves the list empty.
        combo->clear();
        if (!tabela) return;
        tabela->Refresh();
        // Walks the table's own cursor and leaves it at the end, which matters to any other code
        // using the same table object.
        for (tabela->First(); !tabela->Eof(); tabela->Next()) {
            // The key is stored in the type its reader expects: text is read back with toString(),
            // integers through codigoDoCombo().
            const QVariant k = chaveTexto ? QVariant(tabela->FieldByName(QString::fromLatin1(chave)).AsString())
                                          : QVariant(tabela->FieldByName(QString::fromLatin1(chave)).AsInteger());
            combo->addItem(tabela->FieldByName(QString::fromLatin1(nome)).AsString(), k);
        }
    };
    vk::db::Table* dep = DtmMercadorias->tabela(QStringLiteral("Departamentos"));
    // The index has to be set before the rows are read, so that the departments are listed by
    // name. It is not put back afterwards.
    if (dep) dep->setIndexFieldNames(QStringLiteral("NOM_DEP"));
    enche(cbxDepartamento, dep, "COD_DEP", "NOM_DEP", false);
    enche(cbxAliquotas, DtmMercadorias->tabela(QStringLiteral("Aliquotas")), "COD_PROG", "NOM_ALI", true);
    enche(cbxTributosPC, DtmMercadorias->tabela(QStringLiteral("TributosPC")), "COD_TRIB", "DESC_TRIB", false);
    enche(cbxTributosIcms, DtmMercadorias->tabela(QStringLiteral("TributosIcm")), "COD_TRIB", "DESC_TRIB", false);
}

void TfrmUpGrade::keyPressEvent(QKeyEvent* event)
{
    // Enter moves to the next control, as on every form of the program.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Returning here keeps Enter away from QDialog, which would use it to press a default
        // button. Other keys go on to the base class, so Escape still closes the window.
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}
