// The counter window: creation, first activation, key map, resets, scale poll and leaving.
#include "frmFrenteBD.h"

#include <devices/nfce/QrTemporario.h>
#include <fiscal/nfe/EmissorNfe.h>

#include <pos/counter/rules/ConsultasFrente.h>

#include "LibTimerBalanca.h"
#include "frmConfig.h"

#include <core/Mensagens.h>
#include <core/Uteis.h>
#include <base/frmfuncvkq.h>
#include <core/negocio/frmFuncoesAplicativo.h>
#include <core/ger_uteis.h>
#include <data/ConfigGeral.h>
#include <data/dtmAplicativo.h>
#include <data/dtmGerencia.h>
#include <data/dtmNFE.h>
#include <core/negocio/NumerosTomados.h>
#include <devices/frontend/LibFiscal.h>
#include <platform/db/Query.h>
#include <registers/common/frmCadastroPadrao.h>
#include <platform/os/Drives.h>
#include <platform/ui/DataGrid.h>
#include <platform/ui/ModalDoor.h>
#include <platform/ui/NumberFormat.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using vk::Decimal;
using FT = vk::db::FieldType;

// Scale reader shared with the rest of the program. While it is null, each counter window creates
// and owns a private one; a shared reader is only borrowed and is not deleted by the window.
TLibTimerBal* LibTimerBal = nullptr;

// These static hooks are shared by every counter window and start empty. Calling an empty
// std::function throws, so test it first, as FormActivate does with verificaTransacaoPendente.
std::function<QString(const QString&, int, const QString&, const QString&, const QString&, const QString&, int, double, double,
                      double)>
    TfrmFrenteBD::testarCampoDosItens;
std::function<bool(const QString&)> TfrmFrenteBD::verificaTransacaoPendente;
std::function<void(const QString&, const QString&, const QString&)> TfrmFrenteBD::comandoNfce;

namespace {

// The adjacent literals join into one string, so every line but the last must end with its comma;
// otherwise two column names would merge into one.
const char* const kColunasProduto =
    "Cod_Red,Cod_bar,Vlr_Ven,Vlr_Ven_2,Vlr_ven_3,Nom_Mer,Ape_cup,cod_ncm,pro_ativo,Uni_mer,icm_prog,QTD_EST,QTD_MIN,QTD_EST_2,"
    "vlr_com,vlr_cus,Ref_mer,Aliq_icms,Ato_coop,pro_servico,cod_list_serv,cod_tri_pc,Cod_cest,cod_anp,cod_tri_nfce,cBenef,pGLP,"
    "pGNn,pGNi,vPart,uni_trib,ind_uni_trib";

// The payment forms of the counter, in their fixed order.
const char* const kFormas[] = {"Dinheiro", "Cartao Credito", "Cartao Debito", "Cheque",     "Cheque Pre",
                               "Venda a Prazo", "Ticket",       "Outros",       "Cheque Cons"};

} // namespace

// Builds the window and reads the settings that shape it. The printer, the recovery of interrupted
// sales and the scale wait for FormActivate, which runs once the window is shown.
TfrmFrenteBD::TfrmFrenteBD(const Contexto& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("frmFrenteBD"));
    setWindowTitle(QStringLiteral("Frente de Caixa"));
    // m_balanca is the pointer used from here on; m_balancaPropria only holds ownership when the
    // reader is private.
    m_balanca = LibTimerBal;
    if (!m_balanca) {
        m_balancaPropria = std::make_unique<TLibTimerBal>();
        m_balanca = m_balancaPropria.get();
    }
    // Log lines are mirrored to the panel only while it is open; Verlogtemporario1Click loads the
    // earlier ones when it opens it. The null test covers a line logged before criaControles has
    // made the panel.
    m_log.aoEscrever = [this](const QString& linha) {
        if (memoTmp && memoTmp->isVisible()) memoTmp->appendPlainText(linha);
    };
    // The order matters: criaMenu fills the menu bar that criaControles creates, and
    // leConfiguracoesCriacao later writes into the price table actions of criaMenu and the form
    // list of criaControles.
    criaControles();
    ligaPainelAVenda();
    criaMenu();

    // Tells FormActivate to run its one-time opening part; it is cleared at the end of that first
    // run.
    PrimeiraAtivacao = true;
    EnterAvanca = true;
    SegundoCaixa = false;
    IntegradorVenda = SegundosDoDia();
    leConfiguracoesCriacao();
    ColunasProduto = QLatin1String(kColunasProduto);
    AtivaSerial();
    // The receipt panel's background of the shop's trade, when its picture is installed.
    static const char* const kFundos[] = {"cf_Padrao.jpg", "cf_agropecuaria.jpg", "cf_calcados.jpg", "cf_Construcao.jpg",
                                          "cf_Mecanica.jpg", "cf_Moveis.jpg", "cf_farmacia.jpg", "cf_mercado.jpg"};
    // The first two characters select the picture: a setting starting with "03" gives 3,
    // cf_Construcao.jpg. Text that is not a number gives 0, the standard picture, and qBound keeps
    // a larger number on the last entry.
    const int fundo = config(QStringLiteral("ComboImagens")).left(2).toInt();
    const QString imagem = vk::os::programFolder() + QStringLiteral("ImagensFrente/") + QLatin1String(kFundos[qBound(0, fundo, 7)]);
    if (QFile::exists(imagem)) Produtos->setStyleSheet(QStringLiteral("QTableView { background-image: url(%1); }").arg(imagem));
    criaDadosCartao();
    // The TEF text panel: the operator's text while a card payment's receipts print.
    pnlTef = new QFrame(this);
    pnlTef->setObjectName(QStringLiteral("pnlTef"));
    pnlTef->setFrameShape(QFrame::Box);
    pnlTef->setLineWidth(2);
    pnlTef->setStyleSheet(QStringLiteral("QFrame#pnlTef { background: #fff8dc; }"));
    // Sized by hand because the panel belongs to no layout and floats over the counter.
    pnlTef->resize(560, 160);
    auto* layoutTef = new QVBoxLayout(pnlTef);
    memoTef = new QPlainTextEdit(pnlTef);
    memoTef->setObjectName(QStringLiteral("memoTef"));
    memoTef->setReadOnly(true);
    // Without focus the panel cannot take the keyboard away from the sale's fields.
    memoTef->setFocusPolicy(Qt::NoFocus);
    memoTef->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont fonteTef = memoTef->font();
    fonteTef.setPointSize(fonteTef.pointSize() + 6);
    fonteTef.setBold(true);
    memoTef->setFont(fonteTef);
    layoutTef->addWidget(memoTef);
    pnlTef->hide();
    insertLog_Tmp(QStringLiteral("ok criou formulario"));
}

TfrmFrenteBD::~TfrmFrenteBD()
{
    // The timer is a child object and is deleted only by the QObject destructor, after members
    // such as m_balancaPropria are gone, so polling is stopped first.
    if (TimerBalanca) TimerBalanca->stop();
}

QString TfrmFrenteBD::config(const QString& chave) const
{
    // The counter reads its settings once per opening: a sale never waits on the settings table,
    // and a change takes effect the next time the counter opens.
    const auto it = m_configuracoes.constFind(chave);
    if (it != m_configuracoes.constEnd()) return *it;
    const QString valor = m_ctx.config ? m_ctx.config->Busca_Valor_Referencia(chave) : QString();
    // An empty answer is cached as well, including the one given when there is no configuration
    // object, so a missing setting is also looked up only once.
    m_configuracoes.insert(chave, valor);
    return valor;
}

bool TfrmFrenteBD::marcado(const QString& chave) const
{
    return TextoParaBooleano(config(chave).trimmed());
}

// Reads one column of this desk's workstation row. The second desk queries its own row and gets an
// empty string when that row does not exist; the other desk goes through colunaDaEstacao. Callers
// must accept an empty result, which also stands for no application database.
QString TfrmFrenteBD::estacao(const QString& coluna) const
{
    if (!m_ctx.aplicativo) return {};
    // The second desk has a row of its own.
    if (SegundoCaixa) {
        const vk::frente::Consulta consulta = vk::frente::consultaColunaSegundoCaixa(m_ctx.aplicativo->mainDb, coluna);
        vk::db::Query& q = *consulta;
        q.Open();
        return q.Eof() ? QString() : q.FieldByName(coluna).AsString();
    }
    return vk::dispositivos::colunaDaEstacao(m_ctx, coluna);
}

// Gives 0 when no printer library is loaded, so callers can compare models without a null test.
int TfrmFrenteBD::modeloImpressora() const
{
    return LibFiscal ? LibFiscal->ModeloCorrente : 0;
}

// Creates every control in one pass. Object names are used for look-ups and styles, and the two
// payment form lists are filled before criaPainelPagamento is called.
void TfrmFrenteBD::criaControles()
{
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(4, 4, 4, 4);
    m_menu = new QMenuBar(this);
    raiz->setMenuBar(m_menu);

    // Fields made here get the window's event filter, which is what gives Enter and Tab their
    // meaning at the counter. A field created without it would keep Qt's usual key handling.
    auto linhaEdicao = [this](const char* nome, bool maiusculas = false) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(nome));
        e->installEventFilter(this);
        if (maiusculas)
            connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
                // textEdited fires only for typing, so this setText does not call the handler
                // again. setText moves the cursor to the end, so its position is put back for
                // someone correcting the middle of the text.
                if (t != t.toUpper()) {
                    const int p = e->cursorPosition();
                    e->setText(t.toUpper());
                    e->setCursorPosition(p);
                }
            });
        return e;
    };
    auto rotulo = [this](const QString& texto, const char* nome = nullptr) {
        auto* l = new QLabel(texto, this);
        if (nome) l->setObjectName(QLatin1String(nome));
        return l;
    };

    // Salesperson strip (the customer is chosen in the payment panel).
    auto* cli = new QHBoxLayout;
    // Left empty here; FormActivate fills it from the database.
    edtVendedor = new QComboBox(this);
    edtVendedor->setObjectName(QStringLiteral("edtVendedor"));
    edtVendedor->setMinimumWidth(180);
    lblDesconto = rotulo(QString(), "lblDesconto");
    cli->addWidget(rotulo(QStringLiteral("Vendedor:")));
    cli->addWidget(edtVendedor);
    cli->addWidget(lblDesconto, 1);
    raiz->addLayout(cli);

    auto* meio = new QHBoxLayout;
    raiz->addLayout(meio, 1);
    auto* esquerda = new QVBoxLayout;
    meio->addLayout(esquerda, 1);

    Produtos = new vk::ui::DataGrid(this);
    Produtos->setObjectName(QStringLiteral("Produtos"));
    Produtos->setDataSet(&tblItensPacote);
    Produtos->setGridColumns({{QStringLiteral("Produto"), QStringLiteral("Ape_Mer"), 420, true, {}},
                              {QStringLiteral("Quantidade"), QStringLiteral("qtd_ven"), 110, true, {}},
                              {QStringLiteral("Valor"), QStringLiteral("sub_tot"), 110, true, {}}});
    Produtos->setFocusPolicy(Qt::NoFocus);
    Produtos->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    // Quantities with the decimals they have, amounts with two, in the user's separators.
    const QHash<QString, int> casas{{QStringLiteral("qtd_ven"), -1}, {QStringLiteral("sub_tot"), 2}};
    // This format is also the window's reference: the displays, the quantity check and the scale
    // status read it back from this model.
    Produtos->dataSetModel().setNumberFormat(TfrmCadastroPadrao::formatoNumeros(), casas);
    esquerda->addWidget(Produtos, 1);

    auto* busca = new QGridLayout;
    edtMercadorias = linhaEdicao("edtMercadorias", true);
    edtReferencia = linhaEdicao("edtReferencia", true);
    edtReduzido = linhaEdicao("edtReduzido");
    // Nine digits at most, so a value that passes always fits an int.
    edtReduzido->setValidator(new QIntValidator(0, 999999999, edtReduzido));
    QFont grande = edtMercadorias->font();
    grande.setPointSize(grande.pointSize() + 5);
    edtMercadorias->setFont(grande);
    busca->addWidget(rotulo(QStringLiteral("Código de barras /  Nome")), 0, 0);
    busca->addWidget(rotulo(QStringLiteral("Referência")), 0, 1);
    busca->addWidget(rotulo(QStringLiteral("Código reduzido")), 0, 2);
    busca->addWidget(edtMercadorias, 1, 0);
    busca->addWidget(edtReferencia, 1, 1);
    busca->addWidget(edtReduzido, 1, 2);
    busca->setColumnStretch(0, 3);
    busca->setColumnStretch(1, 1);
    busca->setColumnStretch(2, 1);
    esquerda->addLayout(busca);

    panTexto = new QWidget(this);
    panTexto->setObjectName(QStringLiteral("panTexto"));
    auto* item = new QGridLayout(panTexto);
    item->setContentsMargins(0, 0, 0, 0);
    edtQuantidade = linhaEdicao("edtQuantidade");
    edtUnitario = linhaEdicao("edtUnitario");
    edtSubTotal = linhaEdicao("edtSubTotal");
    // eventFilter tests this flag to find the field that ends an item: read-only keeps the
    // subtotal out of the way, editable makes it the last field.
    edtSubTotal->setReadOnly(true);
    edtSerial = linhaEdicao("edtSerial");
    edtPlano = linhaEdicao("edtPlano");
    edtNumero = linhaEdicao("edtNumero");
    lblSerial = rotulo(QStringLiteral("Serial / Lote"), "lblSerial");
    lblplano = rotulo(QStringLiteral("Plano"), "lblplano");
    lblnumero = rotulo(QStringLiteral("Número"), "lblnumero");
    int c = 0;
    for (auto [l, e] : {std::pair<QLabel*, QLineEdit*>{rotulo(QStringLiteral("Quantidade")), edtQuantidade},
                        {rotulo(QStringLiteral("Unitário")), edtUnitario},
                        {rotulo(QStringLiteral("Sub-total")), edtSubTotal},
                        {lblSerial, edtSerial},
                        {lblplano, edtPlano},
                        {lblnumero, edtNumero}}) {
        // Adding the field to this layout also moves it from the window to panTexto as parent.
        // eventFilter recognises the item fields by that parent, so a new one must be placed here
        // too.
        item->addWidget(l, 0, c);
        item->addWidget(e, 1, c++);
    }
    esquerda->addWidget(panTexto);

    auto* rodape = new QHBoxLayout;
    lblpreco = rotulo(QStringLiteral("1 - Valor de Venda"), "lblpreco");
    lblF6 = rotulo(QStringLiteral("F6 - ATIVO"), "lblF6");
    lblF6->hide();
    lblEstoque = rotulo(QString(), "lblEstoque");
    LBLESTOQUE2 = rotulo(QString(), "LBLESTOQUE2");
    rodape->addWidget(rotulo(QStringLiteral(" Tabela de preço:")));
    rodape->addWidget(lblpreco);
    rodape->addWidget(lblF6);
    rodape->addStretch();
    rodape->addWidget(rotulo(QStringLiteral("Estoque:")));
    rodape->addWidget(lblEstoque);
    rodape->addWidget(LBLESTOQUE2);
    esquerda->addLayout(rodape);

    // Totals and command buttons on the right.
    auto* direita = new QVBoxLayout;
    meio->addLayout(direita);
    QFont total = font();
    total.setPointSize(total.pointSize() + 10);
    total.setBold(true);
    // Adds a caption with a large framed value below it to the right column and returns the value
    // label, which atualizaDisplays rewrites later.
    auto display = [&](const QString& titulo, const char* nome, const QString& inicial) {
        direita->addWidget(rotulo(titulo));
        auto* l = rotulo(inicial, nome);
        l->setFont(total);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setFrameShape(QFrame::StyledPanel);
        direita->addWidget(l);
        return l;
    };
    memoSub = display(QStringLiteral("Total da venda"), "memoSub", QStringLiteral("0,00"));
    MemoItens = display(QStringLiteral("Itens"), "MemoItens", QStringLiteral("0"));
    memoQtd = display(QStringLiteral("Quantidades"), "memoQtd", QStringLiteral("0"));
    const struct {
        const char* nome;
        const char* texto;
        void (TfrmFrenteBD::*acao)();
    } botoes[] = {
        {"btnF2", "F2 - Abrir Gaveta", &TfrmFrenteBD::AberturadaGaveta1Click},
        {"btnF3", "F3 - Consultar Clientes", &TfrmFrenteBD::btnLockClick},
        {"btnF5", "F5 - Cancelar Itens", &TfrmFrenteBD::CancelaItem1Click},
        {"btnF7", "F7 - Consulta de produtos", &TfrmFrenteBD::Produtos1Click},
        {"btnF8", "F8 - Multiplica Quantidade", &TfrmFrenteBD::Quantidade1Click},
        {"btnBuscaPacote", "Busca Pacote de Venda", &TfrmFrenteBD::btnBuscaPacoteClick},
        {"btnClienteDes", "Desconto cliente", &TfrmFrenteBD::btnClienteDesClick},
        {"btnF10", "F10 - Cancelar Venda", &TfrmFrenteBD::Sair1Click},
        {"btnReimprimir", "Reimpressão de Cupons", &TfrmFrenteBD::btnReimprimirClick},
        {"btnRecebecontaTef", "Receber contas - TEF", &TfrmFrenteBD::btnRecebecontaTefClick},
    };
    for (const auto& b : botoes) {
        auto* p = new QPushButton(QString::fromUtf8(b.texto), this);
        p->setObjectName(QLatin1String(b.nome));
        // Clicking a command leaves the focus, and so the current item, in the field being typed.
        p->setFocusPolicy(Qt::NoFocus);
        // The method pointer is copied into the lambda because the table is local to this function
        // and is gone by the time a button is clicked.
        connect(p, &QPushButton::clicked, this, [this, acao = b.acao] { (this->*acao)(); });
        direita->addWidget(p);
    }
    // Found by the object name given in the table above; renaming the entry there would leave this
    // pointer null for the next line.
    btnReimprimir = findChild<QPushButton*>(QStringLiteral("btnReimprimir"));
    btnReimprimir->setToolTip(QStringLiteral("Reimpressão de Cupons"));
    btnRecebecontaTef = findChild<QPushButton*>(QStringLiteral("btnRecebecontaTef"));
    fotoProduto = rotulo(QString(), "fotoProduto");
    fotoProduto->setFixedSize(164, 124);
    fotoProduto->setAlignment(Qt::AlignCenter);
    direita->addWidget(fotoProduto);
    auto* fechar = new QPushButton(QStringLiteral("Fechar a Janela"), this);
    fechar->setObjectName(QStringLiteral("btnSair"));
    fechar->setFocusPolicy(Qt::NoFocus);
    // Leaves the counter: a sale in progress is cancelled first (F10's questions), and the
    // window closes once it is.
    connect(fechar, &QPushButton::clicked, this, [this] {
        Sair1Click();
        // With no sale open, Sair1Click has already closed the window and isVisible is false. A
        // refused cancellation leaves CupomAberto true and the window stays. Only a cancellation
        // that was carried out reaches accept here.
        if (!CupomAberto && isVisible()) accept();
    });
    direita->addWidget(fechar);
    direita->addStretch();

    m_status = rotulo(QString(), "StatusBar1");
    m_status->setFrameShape(QFrame::StyledPanel);
    raiz->addWidget(m_status);

    // Price consultation panel over the counter.
    PainelPrecos = new QFrame(this);
    PainelPrecos->setObjectName(QStringLiteral("PainelPrecos"));
    PainelPrecos->setFrameShape(QFrame::Box);
    PainelPrecos->setAutoFillBackground(true);
    auto* pp = new QVBoxLayout(PainelPrecos);
    pp->addWidget(rotulo(QStringLiteral("Consulta de preços")));
    txtMercadoria = rotulo(QString(), "txtMercadoria");
    txtPreco = rotulo(QStringLiteral("0.00"), "txtPreco");
    txtMercadoria->setFont(total);
    txtPreco->setFont(total);
    pp->addWidget(txtMercadoria);
    pp->addWidget(txtPreco);
    PainelPrecos->hide();

    // Delete-item panel.
    pnlDeleteItem = new QFrame(this);
    pnlDeleteItem->setObjectName(QStringLiteral("pnlDeleteItem"));
    pnlDeleteItem->setFrameShape(QFrame::Box);
    pnlDeleteItem->setAutoFillBackground(true);
    auto* pd = new QVBoxLayout(pnlDeleteItem);
    pd->addWidget(rotulo(QStringLiteral("Cancelar Itens do Cupom")));
    gridDel = new vk::ui::DataGrid(pnlDeleteItem);
    gridDel->setObjectName(QStringLiteral("gridDel"));
    // Shows the same item table as the main grid, so a change to the items appears in both.
    gridDel->setDataSet(&tblItensPacote);
    gridDel->setGridColumns({{QStringLiteral("Item"), QStringLiteral("Nro_Item"), 50, true, {}},
                             {QStringLiteral("Produto"), QStringLiteral("Ape_Mer"), 260, true, {}},
                             {QStringLiteral("Quantidade"), QStringLiteral("qtd_ven"), 90, true, {}},
                             {QStringLiteral("Valor"), QStringLiteral("sub_tot"), 90, true, {}}});
    // Enter on a row of this grid reaches eventFilter, which cancels the item.
    gridDel->installEventFilter(this);
    gridDel->dataSetModel().setNumberFormat(TfrmCadastroPadrao::formatoNumeros(), casas);
    pd->addWidget(gridDel);
    auto* voltar = new QPushButton(QStringLiteral("Voltar"), pnlDeleteItem);
    voltar->setObjectName(QStringLiteral("SpeedButton2"));
    connect(voltar, &QPushButton::clicked, this, [this] {
        pnlDeleteItem->hide();
        PainelExclusao = false;
        focaMercadorias();
    });
    pd->addWidget(voltar);
    pnlDeleteItem->hide();

    // Kept small and hidden until Verlogtemporario1Click stretches it over the whole window.
    memoTmp = new QPlainTextEdit(this);
    memoTmp->setObjectName(QStringLiteral("memoTmp"));
    memoTmp->setReadOnly(true);
    memoTmp->setGeometry(0, 0, 50, 50);
    memoTmp->hide();

    comboForma = new QComboBox(this);
    // The object name differs from the member name; code that searches by name must use "edtForma"
    // and "edtForma2".
    comboForma->setObjectName(QStringLiteral("edtForma"));
    comboForma2 = new QComboBox(this);
    comboForma2->setObjectName(QStringLiteral("edtForma2"));
    // Positions matter: "Outros" is at index 7 here and at 6 in the second list, which lacks
    // "Venda a Prazo". FormActivate renames both by those numbers, so a change to kFormas must be
    // followed there.
    for (const char* f : kFormas) comboForma->addItem(QLatin1String(f));
    // The second form is never a credit sale.
    for (const char* f : kFormas)
        if (qstrcmp(f, "Venda a Prazo") != 0) comboForma2->addItem(QLatin1String(f));
    criaPainelPagamento();
    criaCobrancaContas();

    // Only prepared here; FormActivate starts it once the scale has been activated.
    TimerBalanca = new QTimer(this);
    TimerBalanca->setInterval(500);
    connect(TimerBalanca, &QTimer::timeout, this, &TfrmFrenteBD::TimerBalancaTimer);
    resize(1024, 640);
}

void TfrmFrenteBD::criaMenu()
{
    auto* menu = m_menu->addMenu(QStringLiteral("Menu"));
    auto acao = [&](QMenu* m, const QString& texto, const QString& tecla, const char* nome, void (TfrmFrenteBD::*f)()) {
        // The key after the tab is only text shown at the right of the menu entry, not a shortcut.
        // The keys themselves are handled in keyPressEvent, so both places must change together.
        QAction* a = m->addAction(tecla.isEmpty() ? texto : texto + QLatin1Char('\t') + tecla);
        a->setObjectName(QLatin1String(nome));
        // A null method means the caller connects the action itself.
        if (f) connect(a, &QAction::triggered, this, [this, f] { (this->*f)(); });
        return a;
    };
    acao(menu, QStringLiteral("Abertura da Gaveta"), QStringLiteral("F2"), "AberturadaGaveta1", &TfrmFrenteBD::AberturadaGaveta1Click);
    acao(menu, QStringLiteral("Consulta Cliente"), QStringLiteral("F3"), "ConsultaCliente1", &TfrmFrenteBD::btnLockClick);
    m_acaoPagamento = acao(menu, QStringLiteral("Pagamento "), QStringLiteral("F4"), "Pagamento1", nullptr);
    // The test sits in the action's handler, so the menu and F4, which triggers this same action,
    // are both refused until FormActivate sets ProntoParaComando.
    connect(m_acaoPagamento, &QAction::triggered, this, [this] { if (ProntoParaComando) VistaPrazo1Click(); });
    acao(menu, QStringLiteral("Cancela Item"), QStringLiteral("F5"), "CancelaItem1", &TfrmFrenteBD::CancelaItem1Click);
    acao(menu, QStringLiteral("Ativa / Desativa Imprimir Somente Complemento"), QStringLiteral("F6"), "AtivoF61",
         &TfrmFrenteBD::AtivoF61Click);
    acao(menu, QStringLiteral("Produtos"), QStringLiteral("F7"), "Produtos1", &TfrmFrenteBD::Produtos1Click);
    acao(menu, QStringLiteral("Quantidade"), QStringLiteral("F8"), "Quantidade1", &TfrmFrenteBD::Quantidade1Click);
    m_acaoDireto = acao(menu, QStringLiteral("Fechamento Direto"), QStringLiteral("F9"), "FechamentoDireto1", nullptr);
    connect(m_acaoDireto, &QAction::triggered, this, &TfrmFrenteBD::FechamentoDireto1Click);
    acao(menu, QStringLiteral("Sair"), QStringLiteral("F10"), "Sair1", &TfrmFrenteBD::Sair1Click);

    auto* outros = m_menu->addMenu(QStringLiteral("Opções"));
    acao(outros, QStringLiteral("Inicializar número de comanda"), {}, "Inicializarcom0zeronmerodecomanda1",
         &TfrmFrenteBD::Inicializarcom0zeronmerodecomanda1Click);
    acao(outros, QStringLiteral("Ver log temporario"), {}, "Verlogtemporario1", &TfrmFrenteBD::Verlogtemporario1Click);
    criaMenuOperacoesFiscais(outros);
    // A provisional caption: FormActivate sets the final one for the desk that is open.
    m_acaoConfig2 = acao(outros, QStringLiteral("Configurações do aplicativo - frente 2"), {}, "Configuracoesfrente21", nullptr);
    connect(m_acaoConfig2, &QAction::triggered, this, &TfrmFrenteBD::configuraEstacao);
    auto* tabelas = m_menu->addMenu(QStringLiteral(" Tabela de preço:"));
    const char* nomes[] = {"ValoraVista1", "Valor21", "ValorMinimo1"};
    // The texts come later from leConfiguracoesCriacao. Position 0 stands for table 1, hence the i
    // + 1 passed to escolheTabela.
    for (int i = 0; i < 3; ++i) {
        m_tabelas[i] = tabelas->addAction(QString());
        m_tabelas[i]->setObjectName(QLatin1String(nomes[i]));
        connect(m_tabelas[i], &QAction::triggered, this, [this, i] { escolheTabela(i + 1); });
    }
}

// Puts the shop's own names on the three price tables, falling back to the standard ones, and adds
// the card companies to the first payment form list.
void TfrmFrenteBD::leConfiguracoesCriacao()
{
    const QString padrao[] = {QStringLiteral("Valor de Venda"), QStringLiteral("Valor de Venda 2"), QStringLiteral("Valor de Venda Minimo")};
    for (int i = 0; i < 3; ++i) {
        const QString t = config(QStringLiteral("edtVenda%1").arg(i + 1));
        m_tabelas[i]->setText(t.isEmpty() ? padrao[i] : t);
    }
    if (marcado(QStringLiteral("chkCartaocredito")) && m_ctx.aplicativo) {
        // Companies go after the nine fixed forms as "code - name", so the fixed forms keep
        // indexes 0 to 8.
        const vk::frente::Consulta consulta = vk::frente::consultaEmpresasCartao(m_ctx.aplicativo->mainDb);
        vk::db::Query& q = *consulta;
        for (q.Open(); !q.Eof(); q.Next())
            comboForma->addItem(q.FieldByName(QStringLiteral("COD_CAR")).AsString() + QStringLiteral(" - ") +
                                q.FieldByName(QStringLiteral("NOM_CAR")).AsString());
    }
}

// Shows or hides the optional item fields. This also changes where an item ends, because
// eventFilter picks the last visible field of the panel.
void TfrmFrenteBD::AtivaSerial()
{
    // Either setting is enough, as serial number and purchase lot share one field.
    const bool serial = marcado(QStringLiteral("chkSerial")) || marcado(QStringLiteral("chkLoteCompra"));
    lblSerial->setVisible(serial);
    edtSerial->setVisible(serial);
    const bool plano = marcado(QStringLiteral("chkPlano"));
    for (QWidget* w : {static_cast<QWidget*>(lblplano), static_cast<QWidget*>(edtPlano), static_cast<QWidget*>(lblnumero),
                       static_cast<QWidget*>(edtNumero)})
        w->setVisible(plano);
}

void TfrmFrenteBD::insertLog_Tmp(const QString& mensagem)
{
    m_log.insertLog_Tmp(mensagem);
}

QString TfrmFrenteBD::status() const
{
    return m_status->text();
}

void TfrmFrenteBD::mostraStatus(const QString& texto)
{
    m_status->setText(texto);
}

void TfrmFrenteBD::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Runs from the event loop after the show event has been handled, so the messages it may open
    // do not interrupt the showing. Every show queues it again; PrimeiraAtivacao keeps the opening
    // part to the first time.
    QTimer::singleShot(0, this, [this] { FormActivate(); });
}

// The first run resets the sale, opens the printer, settles what an interrupted sale left behind
// and fills the salespeople. Every run then activates the scale again and puts the cursor in the
// product field.
void TfrmFrenteBD::FormActivate()
{
    // Opened by the receivables window: its charge starts once the counter is ready.
    const bool cobraContas = PrimeiraAtivacao && ModoAbertura == QLatin1String("DO_CONTAS");
    if (PrimeiraAtivacao) {
        ativaCheques();
        PainelExclusao = false;
        IntegradorVenda = SegundosDoDia();
        ProntoParaComando = true;
        ZeraVendas();
        edtMercadorias->show();
        // Each desk edits its own workstation row: the machine's, or FRENTE2 on the second desk.
        m_acaoConfig2->setText(SegundoCaixa ? QStringLiteral("Configurações do aplicativo - frente 2")
                                            : QStringLiteral("Configurações do aplicativo"));

        QStringList avisos;
        // False means the printer cannot be used, and the notices become part of that one message.
        // True with notices still shows them, but the counter goes on normally.
        if (!abreImpressoraDaEstacao(avisos)) MensagemAtencao(textoImpressoraInutil(avisos));
        else if (!avisos.isEmpty()) MensagemAtencao(avisos.join(QStringLiteral("\r\n")));
        // Only the second desk hands its own model code to the reopening of the printer further
        // down; the other desk hands 0.
        const int modelo = SegundoCaixa ? m_modeloEstacao : 0;
        // Sets SerieNfce to 0, so the series must be loaded after this call, as is done below.
        ZeraComponentes();
        const int m = modeloImpressora();
        // The non-fiscal test comes first: a printer set not to issue fiscal documents gives MAT
        // even when its model is an NFC-e one.
        if (LibFiscal && !LibFiscal->EmiteFiscal) TipoDocumento = QStringLiteral("MAT");
        else if (modeloDoCodigo(m) == ModeloImpressora::Nfce) TipoDocumento = QStringLiteral("NFC-E");
        else TipoDocumento = QStringLiteral("MFD");
        // A sale an interrupted close left behind is stored or dropped first (an NFC-e it stores
        // is then told as not printed); then the pending card payments are resolved, so that a
        // stored sale's payment is confirmed and an absent one's undone. The check opens and
        // closes the printer itself.
        RecuperaVendaInterrompida();
        if (concluiEstornosPendentes)
            for (const QString& aviso : concluiEstornosPendentes(m_ctx)) MensagemAtencao(aviso);
        devolveNumerosNfcePerdidos();
        // What a stopped program of this workstation left for the emitter and its prints goes now.
        vk::nfce::limpaQrParados();
        if (m_ctx.nfe) {
            // A failure while clearing old exchange files is only written to the program's log; it
            // must not keep the counter from opening.
            try {
                vk::nfe::limpaEntregasDoEmissor(*m_ctx.nfe);
            } catch (const std::exception& e) {
                qWarning("Arquivos de troca com o emissor: %s", e.what());
            }
        }
        // Without the hook the printer stays open from the start. With it, the port is released
        // for the check and reopened only if the printer had been found ready.
        if (verificaTransacaoPendente) {
            if (LibFiscal) LibFiscal->Fiscal_EndComm();
            verificaTransacaoPendente(QStringLiteral("TODOS"));
            // A printer that did not answer is tried again by the first item, not told twice.
            if (LibFiscal && m_impressoraPronta) LibFiscal->Fiscal_InitComm(PortaImpressora, modelo);
        }
        if (documentoDoTexto(TipoDocumento) == DocumentoVenda::Nfce && m_ctx.funcoesEmUso() && m_ctx.aplicativo) {
            const int empresa = m_ctx.funcoesEmUso()->Load_Cod_Empresa().toInt();
            SerieNfce = m_ctx.funcoesEmUso()->Load_Numero_NF(QStringLiteral("CAPTURASERIENFCE"), QStringLiteral("S"), empresa, 0);
            // This desk's own last NFC-e (its sale log names it): another workstation selling on
            // the same series has its own warning.
            const vk::frente::Consulta consulta =
                vk::frente::consultaUltimaNfce(m_ctx.aplicativo->mainDb, SerieNfce, QDate::currentDate(), ultimoCupomGravadoDoLog());
            vk::db::Query& q = *consulta;
            q.Open();
            // No row means no earlier NFC-e to warn about, and 0 skips the look-up below.
            const int ultima = q.Eof() ? 0 : q.FieldByName(QStringLiteral("ULTIMA_NFCE")).AsInteger();
            if (ultima > 0 && m_ctx.nfe) {
                // Only status 2 brings the warning; a missing record reads as 0 and stays silent.
                const QVariantMap d = vk::frente::linhaNfceEmitida(*m_ctx.nfe, ultima, SerieNfce);
                if (d.value(QStringLiteral("STATUS_NFE")).toInt() == 2)
                    MensagemAtencao(QStringLiteral("A última NFCE autorizada de número: %1 série: %2 não foi impressa\r\n"
                                                   "para realizar a reimpressão da mesma, basta clicar o botão de reimpressão de venda.")
                                        .arg(ultima)
                                        .arg(SerieNfce));
            }
            // The interrupted NFC-e of the last number taken is recovered with the close of a sale.
        }
        ImpressoraDireta = modeloDoCodigo(m) == ModeloImpressora::NaoFiscal;
        insertLog_Tmp(QStringLiteral("ok ativou formulario = PodeAtivar_Form = true"));
        // The user's own salesperson is preselected.
        if (m_ctx.aplicativo) {
            const vk::frente::Consulta consulta = vk::frente::consultaVendedores(m_ctx.aplicativo->mainDb);
            vk::db::Query& q = *consulta;
            edtVendedor->clear();
            // A blank first entry with code 0 stands for no salesperson and is also the fallback
            // of the selection below.
            edtVendedor->addItem(QString(), 0);
            for (q.Open(); !q.Eof(); q.Next())
                edtVendedor->addItem(q.FieldByName(QStringLiteral("NOM_VEN")).AsString(), q.FieldByName(QStringLiteral("COD_VEN")).AsInteger());
            const QString usuario = m_ctx.gerencia ? m_ctx.gerencia->Usuario : QString();
            // The setting's key ends with the user's name, so each user has a default. A missing
            // setting reads as 0 and leaves the blank entry; a code no longer listed gives -1 from
            // findData, raised to 0 for the same result.
            const int padrao = config(QStringLiteral("PDV*V") + usuario).toInt();
            if (padrao > 0) edtVendedor->setCurrentIndex(qMax(0, edtVendedor->findData(padrao)));
        }
        QString outros;
        if (m_ctx.funcoesEmUso()) m_ctx.funcoesEmUso()->Nome_forma_Cx_outros(outros);
        if (!outros.isEmpty() && outros.toUpper() != QLatin1String("OUTROS")) {
            // Index 7 here and 6 in the second list are both "Outros", since the second list has
            // no credit sale before it.
            comboForma->setItemText(7, outros);
            comboForma2->setItemText(6, outros);
        }
    }
    // The scale, with the settings as they are now.
    TimerBalanca->stop();
    // Asks the configuration directly instead of going through config(), whose cached answer would
    // hide a scale setting changed since the counter opened.
    const QString memo = m_ctx.config ? m_ctx.config->Busca_Valor_ReferenciaMemo(QStringLiteral("memoBalanca")) : QString();
    m_balancaLigada = m_balanca->AtivaBalanca(memo, [](const QString& t) { vk::ui::ShowMessage(t); });
    // A scale that was not activated leaves the timer stopped, so no reading is attempted.
    if (m_balancaLigada) TimerBalanca->start();
    PrimeiraAtivacao = false;
    insertLog_Tmp(QStringLiteral("ok ativou formulario = PodeAtivar_Form = false"));
    focaMercadorias();
    // Uses the value taken at the top, because PrimeiraAtivacao has been cleared by now. It comes
    // last so that the charge finds the printer, the lists and the focus ready.
    if (cobraContas) lanca_venda_recebe_TEF(ModoAbertura, ValorContas);
}

// Returns totals, payment data and flags to those of a new receipt. It runs at the opening and
// after a cancelled sale, in both cases after ZeraVendas.
void TfrmFrenteBD::ZeraComponentes()
{
    insertLog_Tmp(QStringLiteral("entrou ZeraComponentes(Sender: TObject);"));
    comboForma->setCurrentIndex(0);
    comboForma2->setCurrentIndex(0);
    CupomAberto = ConsultaPrecos = VendaDePacote = CarregandoPacote = false;
    NroItem = 1;
    TotalVenda = Troco = Decimal();
    // Forgets the NFC-e number, so an unused one must be given back with devolveNumeroNfce before
    // this, as Sair1Click does.
    NumeroNfce = SerieNfce = NroPacoteCarregado = NroComanda = CodClienteSugerido = 0;
    // A new receipt comes from no pre-sale yet.
    VariosPacotes = 0;
    PacotesCarregados.clear();
    m_venda.cliente().desconto = PrecoTabela = QtdItens = SomaQuantidades = Decimal();
    zeraPainelPagamento();
    m_venda.cliente().fantasia.clear();
    lblDesconto->clear();
    // With chkAto off, both flags keep their values across receipts.
    if (marcado(QStringLiteral("chkAto"))) m_venda.cliente().atoCooperativo = ProdutoAtoCooperativo = false;
    // Must follow the resets above, since it shows TotalVenda, QtdItens and SomaQuantidades as
    // they are at that moment.
    atualizaDisplays();
    zeraDataSet();
    Zera_Crt_band_autorizacao();
    TitulosSemBaixa = ModoReimpressao = false;
    insertLog_Tmp(QStringLiteral("OK saida ZeraComponentes(Sender: TObject);"));
}

// Drops the items and instalments of the sale and its pre-sale links. Whatever still needs them,
// such as storing a pre-sale, has to happen before this call.
void TfrmFrenteBD::ZeraVendas()
{
    insertLog_Tmp(QStringLiteral("entrou ZeraVendas; * aqui vai recriar o dataset"));
    m_venda.cliente().desconto = Decimal();
    m_venda.regraDesconto().noItem = false;
    NroPacoteCarregado = NroComanda = CodClienteSugerido = 0;
    PesoBalanca = Troco = Decimal();
    SemPesoBalanca = false;
    m_venda.limpaItens();
    tblParcelaTMP.EmptyDataSet();
    Produtos->setDataSet(&tblItensPacote);
    gridDel->setDataSet(&tblItensPacote);
    m_venda.cliente().bairro.clear();
    pnlTefContas->hide();
    RecebimentoContasTef = false;
    zeraDataSet();
    insertLog_Tmp(QStringLiteral("Ok saiu ZeraVendas;"));
}

// Copies the running totals to the three large labels; code that changes a total must call this
// for the operator to see it.
void TfrmFrenteBD::atualizaDisplays()
{
    const vk::ui::NumberFormat& f = Produtos->dataSetModel().numberFormat();
    memoSub->setText(vk::ui::formatNumber(TotalVenda, 2, f));
    MemoItens->setText(vk::ui::formatNumber(QtdItens, -1, f));
    memoQtd->setText(vk::ui::formatNumber(SomaQuantidades, -1, f));
}

// More than a cursor move: when the field gains focus, eventFilter calls ADDItem, which starts a
// new item row or reuses the unsold one.
void TfrmFrenteBD::focaMercadorias()
{
    edtMercadorias->clear();
    edtMercadorias->setFocus();
}

void TfrmFrenteBD::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_F2: AberturadaGaveta1Click(); return;
    case Qt::Key_F3: btnLockClick(); return;
    // Goes through the menu action, as F9 does, so the action's own test applies to the key as
    // well.
    case Qt::Key_F4: m_acaoPagamento->trigger(); return;
    case Qt::Key_F5: CancelaItem1Click(); return;
    case Qt::Key_F6: AtivoF61Click(); return;
    case Qt::Key_F7: Produtos1Click(); return;
    case Qt::Key_F8: Quantidade1Click(); return;
    case Qt::Key_F9: m_acaoDireto->trigger(); return;
    case Qt::Key_F10: Sair1Click(); return;
    case Qt::Key_Escape: return; // the counter is left by F10 only
    default: QDialog::keyPressEvent(e);
    }
}

// Directs the keyboard flow of the item entry. Focus events are only observed and passed on; for
// keys, true means the press was dealt with here and the field does not see it.
bool TfrmFrenteBD::eventFilter(QObject* objeto, QEvent* e)
{
    if (e->type() == QEvent::FocusIn) {
        if (objeto == edtMercadorias || objeto == edtReferencia || objeto == edtReduzido) {
            // Entering a look-up field starts a new item row (or reuses the unsold one).
            UltimaTecla = 0;
            ADDItem();
        } else if (objeto == edtQuantidade || objeto == edtUnitario || objeto == edtPlano || objeto == edtNumero) {
            UltimaTecla = 0;
        } else if (objeto == edtSerial && marcado(QStringLiteral("chkLoteCompra"))) {
            // Deferred so that the focus change finishes before the lot choice begins.
            QTimer::singleShot(0, this, [this] { escolheLotes(); });
        }
        return false;
    }
    if (e->type() != QEvent::KeyPress) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    const bool tab = k->key() == Qt::Key_Tab;
    // Tab in this grid is not taken here; it falls through and returns false below, which leaves
    // it to Qt.
    if (objeto == gridDel && enter) {
        UltimaTecla = 13;
        EliminarItemCupom();
        return true;
    }
    if (!enter && !tab) return false;
    // 13 and 9 are the character codes of Enter and Tab. With EnterAvanca off, the previous value
    // stays.
    if (EnterAvanca) UltimaTecla = enter ? 13 : 9;
    auto* campo = qobject_cast<QLineEdit*>(objeto);
    if (!campo) return false;
    // The key is consumed, so saiDoCampoDeBusca alone decides where the focus goes next.
    if (campo == edtMercadorias || campo == edtReferencia || campo == edtReduzido) {
        saiDoCampoDeBusca(campo);
        return true;
    }
    if (campo->parentWidget() == panTexto) {
        // Copies the typed texts into the item row first, because the upper limit below is tested
        // on the row's qtd_ven and not on the text.
        leLinhaDasEdicoes();
        if (campo == edtQuantidade) {
            // The test is made on the value at three decimals: 0.0004 rounds to 0.000 and is
            // refused, just like text that does not parse. The text is then selected so that
            // typing replaces it.
            const auto q = vk::ui::parseDecimal(edtQuantidade->text(), Produtos->dataSetModel().numberFormat());
            if (!q || !(q->round(3) > 0)) {
                vk::ui::ShowMessage(QString::fromUtf8(vk::frente::kMsgQuantidadeInvalida));
                edtQuantidade->setFocus();
                edtQuantidade->selectAll();
                return true;
            }
            // 999999 still passes; 1000000 is refused and the focus stays on the quantity.
            if (tblItensPacote.FieldByName(QStringLiteral("qtd_ven")).AsDecimal() > 999999) {
                vk::ui::ShowMessage(QStringLiteral("Quantidade não suportada"));
                edtQuantidade->setFocus();
                return true;
            }
            // Tab after the quantity returns to the product field, while Enter goes on to the unit
            // price.
            if (!enter) {
                focaMercadorias();
                return true;
            }
            edtUnitario->setFocus();
            return true;
        }
        // A unit price that is not accepted keeps the operator in the field, with the key
        // consumed.
        if (campo == edtUnitario && !edtUnitarioExit()) return true;
        // The last visible field of the item panel ends the item.
        QLineEdit* ultimo = edtSubTotal;
        // An editable subtotal wins over the rest. Otherwise the order is number, serial, unit
        // price: with only the serial field shown, Enter goes from quantity to unit price to
        // serial, and there the item ends.
        if (!edtSubTotal->isReadOnly()) ultimo = edtSubTotal;
        else if (edtNumero->isVisible()) ultimo = edtNumero;
        else if (edtSerial->isVisible()) ultimo = edtSerial;
        else ultimo = edtUnitario;
        // The flag tells saiDoPainelItem whether Enter or Tab ended the item.
        if (campo == ultimo || campo == edtSubTotal) {
            saiDoPainelItem(enter);
            return true;
        }
        // A field in the middle of the panel simply hands over to the next one in the focus chain.
        focusNextChild();
        return true;
    }
    return false;
}

void TfrmFrenteBD::Verlogtemporario1Click()
{
    // A second call closes the panel. Opening reloads the whole log, because lines written while
    // it was hidden were not added to it.
    if (memoTmp->isVisible()) {
        memoTmp->hide();
        memoTmp->setGeometry(0, 0, 50, 50);
    } else {
        memoTmp->setPlainText(m_log.linhas().join(QLatin1Char('\n')));
        memoTmp->setGeometry(rect());
        memoTmp->show();
        memoTmp->raise();
    }
}

// Runs every 500 ms while the scale is active: asks for a weight, reads the answer and keeps
// PesoBalanca current for the item entry.
void TfrmFrenteBD::TimerBalancaTimer()
{
    const QChar p = m_balanca->protocolo();
    if (p != u'T' && p != u'F' && p != u'U') return;
    // Protocol F is read without a request first; T and U are asked on every tick.
    if (p != u'F') m_balanca->SolicitaPesoBalanca();
    QString digitos;
    m_balanca->LePesoBalanca(digitos);
    // A garbage answer, or no weight for two seconds, leaves no weight: a stale one would be
    // sold as the next item's.
    if (const auto peso = vk::frente::pesoBalanca(p, digitos)) {
        PesoBalanca = *peso;
        // Restarts the clock that judges silence. After the last good reading, a silent scale
        // keeps its weight for about four ticks and loses it on the next one past 2000 ms; an
        // answer that cannot be read clears it at once.
        m_pesoLidoEm.start();
    } else if (m_balanca->respondeu() || !m_pesoLidoEm.isValid() || m_pesoLidoEm.elapsed() > 2000) {
        PesoBalanca = Decimal();
    }
    // Rewrites the status line on every tick, so with the scale running a text set elsewhere lasts
    // half a second at most.
    mostraStatus(PesoBalanca > 0 ? QStringLiteral("Peso da Balança = ") + vk::ui::formatNumber(PesoBalanca, -1, Produtos->dataSetModel().numberFormat())
                                 : QStringLiteral("Pronto"));
}

void TfrmFrenteBD::escolheTabela(int tabela)
{
    lblpreco->setText(QString::number(tabela) + QStringLiteral(" - ") + config(QStringLiteral("edtVenda%1").arg(tabela)));
    // Takes the table number back from the label, so "2 - ..." gives "2". This works for
    // single-digit tables only, which the three menu entries respect.
    TabelaPreco = lblpreco->text().left(1);
}

// Tells whether a cancellation may go ahead. chkSenhaElimCupom off means no password at all; with
// it on, a whole receipt asks for one, while a single item asks only if chkSenhaElimIt_Cp is on
// too.
bool TfrmFrenteBD::senhaElimCupom(const QString& titulo, bool item)
{
    if (!marcado(QStringLiteral("chkSenhaElimCupom"))) return true;
    if (item && !marcado(QStringLiteral("chkSenhaElimIt_Cp"))) return true;
    // A password is required but there is no way to ask for it, so the cancellation is refused.
    if (!m_ctx.dialogosEmUso()) return false;
    return m_ctx.dialogosEmUso()->pede_senha(titulo, config(QStringLiteral("edtSenhaElimCupom")), QStringLiteral("OQUE_ENTRA_CIFRADA"));
}

// Cancels the open sale and stays ready for the next, or leaves the counter when no sale is open.
void TfrmFrenteBD::Sair1Click()
{
    if (ConsultaPrecos) Produtos1Click();
    if (CupomAberto) {
        // The password is asked only after a yes. Refusing either one leaves the sale exactly as
        // it was.
        if (!ConfirmaSimNao(QStringLiteral("Cupom fiscal aberto. Deseja cancelar?")) ||
            !senhaElimCupom(QStringLiteral("Senha para eliminar cupom"), false)) {
            focaMercadorias();
            return;
        }
        if (LibFiscal) LibFiscal->Fiscal_CancelaCupom(QStringLiteral("Operador"), QStringLiteral("ABERTO"));
        CupomAberto = false;
        // Offered only for a sale that did not itself come from a pre-sale. It must precede
        // ZeraVendas, which empties the items and resets NroPacoteCarregado.
        if (VariosPacotes == 0 && NroPacoteCarregado <= 0 &&
            ConfirmaSimNao(QStringLiteral("Deseja gravar esta venda em uma pre-venda\r\npara uma posterior utilização?")))
            Grava_o_pacote();
        ZeraVendas();
        // "Cancelar Venda" cancels the sale and keeps the counter for the next one; only F10
        // with no sale, or "Fechar a Janela", leaves it. A counter opened to charge receivables
        // has no next sale: it closes.
        if (ModoAbertura == QLatin1String("DO_CONTAS")) {
            // Closing goes through done and FormClose, which gives the NFC-e number back, so this
            // path does not do it here.
            accept();
            return;
        }
        // Must run before ZeraComponentes sets NumeroNfce and SerieNfce to 0, or there would be
        // nothing left to give back.
        devolveNumeroNfce();
        ZeraComponentes();
        PanelCrediario->hide();
        PanelFec->hide();
        mostraStatus(QStringLiteral("Pronto"));
        focaMercadorias();
        return;
    }
    accept();
}

// accept, reject and the window's close button all end in done, so the closing work sits here and
// cannot be missed by one of them.
void TfrmFrenteBD::done(int r)
{
    FormClose();
    QDialog::done(r);
}

// Gives back the number of an NFC-e that was not used. NumeroNfce is not cleared here; Sair1Click
// resets it right afterwards, so that the closing of the window does not return it a second time.
void TfrmFrenteBD::devolveNumeroNfce()
{
    // An NFC-e authorised for a sale not stored yet keeps its number (the recovery stores it).
    if (NumeroNfce > 0 && CupomFechadoPendente.isEmpty() && m_ctx.funcoesEmUso() && m_ctx.aplicativo) {
        // The return is registered only when it was actually accepted.
        if (vk::numeros::devolve(*m_ctx.funcoesEmUso(), QStringLiteral("NFCE"), NumeroNfce, m_ctx.funcoesEmUso()->Load_Cod_Empresa().toInt(),
                                 SerieNfce))
            registraNumeroNfce(QStringLiteral("NFCE_DEVOLVIDO"), SerieNfce, NumeroNfce);
    }
}

// Ends the session: returns the number, cancels a receipt still open and releases the printer.
void TfrmFrenteBD::FormClose()
{
    // done may be called more than once for the same window; the flag keeps this work to a single
    // run.
    if (m_fechado) return;
    m_fechado = true;
    TimerBalanca->stop();
    devolveNumeroNfce();
    // Records the amount of the abandoned sale before ZeraVendas clears it.
    if (TotalVenda > 0 && m_ctx.funcoesEmUso())
        m_ctx.funcoesEmUso()->GravaLog_Geral(QStringLiteral("DEL_CUPOM"), QStringLiteral("Total: ") + TotalVenda.toString(), true);
    // No question is asked at this point: the window is already closing, so the operator is only
    // told that the receipt is cancelled.
    if (CupomAberto) {
        MensagemAtencao(QStringLiteral("O cupom fiscal será cancelado."));
        if (LibFiscal) LibFiscal->Fiscal_CancelaCupom(QStringLiteral("Operador"), QStringLiteral("ABERTO"));
        CupomAberto = false;
        ZeraVendas();
    }
    // Comes after the cancellation above, which still needs the printer's connection.
    if (LibFiscal) LibFiscal->Fiscal_EndComm();
    insertLog_Tmp(QStringLiteral("GRAVA"));
    if (m_ctx.funcoesEmUso()) m_ctx.funcoesEmUso()->GravaLog_Geral(QStringLiteral("COMMIT"), QStringLiteral("COMMIT"), false);
}
