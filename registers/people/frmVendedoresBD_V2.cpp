/*
 * Adapts the shared register form to salespeople and adds two things of its own: a viewer of the
 * flex balance that takes the place of the list, and modal commission lists. politicaComissao
 * turns the same form into a list without editing; it is read while the toolbar is built and again
 * by the handlers, so it must be set before that. Saving and deleting carry the change on to the
 * seller's payee within the operation they receive. The viewer has its own query, created in the
 * constructor, opened and closed by one toggle method and closed for good with the window.
 */
#include "frmVendedoresBD_V2.h"

#include "registers/common/BarraCadastro.h"
#include "registers/common/CamposCadastro.h"
#include "registers/people/rules/VendedoresRegras.h"
#include "frmVendedoresComissaopro_V2.h"

#include "core/Uteis.h"
#include "base/frmfuncvkq.h"
#include "core/frmBuscaCidades.h"
#include "core/negocio/frmFuncoesAplicativo.h"
#include "core/ger_uteis.h"
#include "data/ConfigGeral.h"
#include "data/Operacao.h"
#include "data/dtmAplicativo.h"
#include "data/dtmPagar.h"
#include "data/dtmReceber.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/ui/Align.h"
#include "platform/ui/ModalDoor.h"
#include "platform/ui/NumberFormat.h"
#include "platform/ui/RecordPanelBuilder.h"

#include <QCheckBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

using vk::ui::Align;

namespace {

// Shared by the form parameters and by the loading and saving of the flex grid's columns; those
// two calls must use the same key to find the same layout.
const QString kChaveForm = QStringLiteral("frmVendedor");
constexpr auto coluna = &TfrmCadastroPadrao::colunaGrade;

// Builds the base form's settings before that form exists, which is why it is a free function. The
// modules are set in the copied context, so the shared helpers given parametros().contexto see the
// same application and receivables modules as this form.
TfrmCadastroPadrao::Parametros parametrosVendedores(const Contexto& ctx, TdtmAplicativo& a, TdtmReceber& r, vk::db::Table& tabela)
{
    TfrmCadastroPadrao::Parametros p;
    p.chaveForm = kChaveForm;
    p.titulo = QStringLiteral("Cadastro de vendedores");
    p.palavra = QStringLiteral("vendedor");
    p.conexao = &a;
    p.contexto = ctx;
    p.contexto.aplicativo = &a;
    p.contexto.receber = &r;
    p.tabela = &tabela;
    p.sqlBrowse = {QStringLiteral("Select v.rdb$db_key chave_linha, v.* From Vendedores V"), QStringLiteral("where (1=1)"), {}, {}, {}, {},
                   {}, QStringLiteral("order by  v.nom_ven")};
    p.campoChave = QStringLiteral("COD_VEN");
    // The key comes from a different source than in the carrier form, which names a database
    // generator; no generator is set here.
    p.origemChave = TfrmCadastroPadrao::OrigemChave::MaximoMaisUm;
    // Spelled with a capital E, exactly like the object name given to the edit in montaRegistro.
    // Object names are case-sensitive in Qt, so the two must change together.
    p.primeiroCampo = QStringLiteral("EdtNome");
    p.perguntaEliminar = QStringLiteral("Eliminar vendedor ?");
    p.tituloEliminar = QStringLiteral("Pergunta");
    p.obrigatorios = {{QStringLiteral("NOM_VEN"), QStringLiteral("Nome do vendedor deve ser informado.")},
                      {QStringLiteral("CIDADE"), QStringLiteral("Cidade do vendedor deve ser informada.")}};
    const char* const colunas[][3] = {
        {"Código", "COD_VEN", "60"},   {"Nome", "NOM_VEN", "220"},      {"Endereço", "END_VEN", "200"}, {"Bairro", "BAI_VEN", "120"},
        {"Cidade", "CIDADE", "140"},   {"Cep", "CEP_VEN", "80"},        {"CPF", "CPF_VEN", "110"},      {"RG", "RG_VEN", "90"},
        {"Fone1", "FONE1_VEN", "100"}, {"Fone2", "FONE2_VEN", "100"},   {"Celular", "CEL_VEN", "100"},  {"Email", "EMAIL_VEN", "180"},
        {"Comissão", "COM_VEN", "80"}, {"Banco", "BANCO", "120"},       {"Conta", "CONTA", "90"},       {"Agência", "AGENCIA", "80"},
        {"Titular", "TITULAR", "160"}};
    // Each row is caption, field and width as text: {"Nome", "NOM_VEN", "220"} gives a column 220
    // wide. Only captions need UTF-8 decoding.
    for (const auto& c : colunas)
        p.colunas << coluna(QString::fromUtf8(c[0]), QLatin1String(c[1]), QByteArray(c[2]).toInt());
    return p;
}


} // namespace

// The flex query is created here, in the main database and on its main transaction, because
// montaRegistro later hands its pointer to the grid. The finished signal covers both accepting and
// rejecting the dialog, so the clean-up in fechaJanela is tied to it.
TfrmVendedoresBD_V2::TfrmVendedoresBD_V2(const Contexto& ctx, TdtmAplicativo& aplicativo, TdtmReceber& receber, vk::db::Table& tblVendedoresIB,
                                         QWidget* parent)
    : TfrmCadastroPadrao(parametrosVendedores(ctx, aplicativo, receber, tblVendedoresIB), parent), m_aplicativo(aplicativo),
      m_receber(receber)
{
    setWindowTitle(QStringLiteral("Vendedores"));
    grid->setObjectName(QStringLiteral("gridVendedor"));
    m_qryFlex = std::make_unique<vk::db::Query>(aplicativo.mainDb, &aplicativo.mainTx);
    connect(this, &QDialog::finished, this, [this] { fechaJanela(); });
}

// Defined here, where Query.h is included, because unique_ptr needs the complete Query type to
// delete it.
TfrmVendedoresBD_V2::~TfrmVendedoresBD_V2() = default;

void TfrmVendedoresBD_V2::montaRegistro()
{
    using Opcoes = vk::ui::DataBinding::Opcoes;
    // The number format is set on the bindings before any field is bound, so that numeric fields
    // such as COM_VEN are bound with it already in place.
    vinculos().setFormato(formatoNumeros());
    vk::ui::RecordPanelBuilder b(vinculos());
    Opcoes maiusculas;
    maiusculas.maiusculas = true;
    auto* codigo = new QLabel(pnlRegistro);
    codigo->setObjectName(QStringLiteral("edtCodigo"));
    b.line(pnlRegistro, QString::fromUtf8("Código"), codigo, QStringLiteral("COD_VEN"));
    vinculos().vincula(codigo, QStringLiteral("COD_VEN"));
    EdtNome = b.edit(pnlRegistro, QStringLiteral("Nome"), QStringLiteral("NOM_VEN"), 50, maiusculas);
    EdtNome->setObjectName(QStringLiteral("EdtNome"));
    b.edit(pnlRegistro, QString::fromUtf8("Endereço"), QStringLiteral("END_VEN"), 50, maiusculas);
    b.edit(pnlRegistro, QStringLiteral("Bairro"), QStringLiteral("BAI_VEN"), 40, maiusculas);
    edtCep = b.edit(pnlRegistro, QStringLiteral("Cep"), QStringLiteral("CEP_VEN"), 12);
    edtCep->setObjectName(QStringLiteral("edtCep"));
    edtCidade = b.edit(pnlRegistro, QStringLiteral("Cidade"), QStringLiteral("CIDADE"), 40, maiusculas);
    btnBuscaCidade = new QToolButton(pnlRegistro);
    btnBuscaCidade->setObjectName(QStringLiteral("btnBuscaCidade"));
    btnBuscaCidade->resize(24, 22);
    b.beside(edtCidade, btnBuscaCidade);
    edtUF = b.edit(pnlRegistro, QStringLiteral("UF"), QStringLiteral("UF"), 4, maiusculas);
    edtCPF = b.edit(pnlRegistro, QStringLiteral("CPF"), QStringLiteral("CPF_VEN"), 18);
    edtCPF->setObjectName(QStringLiteral("edtCPF"));
    b.edit(pnlRegistro, QStringLiteral("RG"), QStringLiteral("RG_VEN"), 14, maiusculas);
    b.edit(pnlRegistro, QStringLiteral("Telefones"), QStringLiteral("FONE1_VEN"), 16);
    // The empty caption makes this row read as a continuation of "Telefones" above it.
    b.edit(pnlRegistro, QString(), QStringLiteral("FONE2_VEN"), 16);
    b.edit(pnlRegistro, QStringLiteral("Celular"), QStringLiteral("CEL_VEN"), 16);
    b.edit(pnlRegistro, QStringLiteral("E-mail"), QStringLiteral("EMAIL_VEN"), 50);
    b.edit(pnlRegistro, QString::fromUtf8("Comissão %"), QStringLiteral("COM_VEN"), 10);
    b.edit(pnlRegistro, QStringLiteral("Banco"), QStringLiteral("BANCO"), 30, maiusculas);
    b.edit(pnlRegistro, QStringLiteral("Conta"), QStringLiteral("CONTA"), 20, maiusculas);
    b.edit(pnlRegistro, QString::fromUtf8("Agência"), QStringLiteral("AGENCIA"), 20, maiusculas);
    edtPlano = new QLineEdit(pnlRegistro);
    edtPlano->setObjectName(QStringLiteral("edtPlano"));
    // The account cannot be typed; it is filled through the search button beside it.
    edtPlano->setReadOnly(true);
    edtPlano->resize(200, 22);
    // The chart-of-accounts edit is stored in TITULAR, the same column the list shows under
    // "Titular". The builder also uses that field name to find the caption further down, so the
    // names must match.
    b.line(pnlRegistro, QStringLiteral("Plano de Contas"), edtPlano, QStringLiteral("TITULAR"));
    vinculos().vincula(edtPlano, QStringLiteral("TITULAR"));
    btnBuscaPlano = new QToolButton(pnlRegistro);
    btnBuscaPlano->setObjectName(QStringLiteral("btnBuscaPlano"));
    btnBuscaPlano->resize(24, 22);
    b.beside(edtPlano, btnBuscaPlano);
    auto* ativo = new QCheckBox(QStringLiteral("Vendedor ativo"), pnlRegistro);
    ativo->setObjectName(QStringLiteral("chkAtivo"));
    ativo->resize(220, 22);
    b.line(pnlRegistro, QString(), ativo, QStringLiteral("VEN_ATIVO"));
    vinculos().vincula(ativo, QStringLiteral("VEN_ATIVO"));
    chkPalm = new QCheckBox(QStringLiteral("Enviar cadastro venda movel"), pnlRegistro);
    chkPalm->setObjectName(QStringLiteral("chkPalm"));
    chkPalm->resize(260, 22);
    b.line(pnlRegistro, QString(), chkPalm, QStringLiteral("EXP_PALM"));
    vinculos().vincula(chkPalm, QStringLiteral("EXP_PALM"));
    // The box stays bound to EXP_PALM even when the setting chkIntegraPalm hides it; only its
    // visibility depends on the setting.
    chkPalm->setVisible(vk::produto::ajusteLigado(parametros().contexto, "chkIntegraPalm"));
    // Read once while the panel is built, so mostraPlanoContas has to be set earlier. Edit, button
    // and caption are switched together, and relayout follows with their final state.
    edtPlano->setVisible(mostraPlanoContas);
    btnBuscaPlano->setVisible(mostraPlanoContas);
    if (QLabel* l = b.caption(QStringLiteral("TITULAR")))
        l->setVisible(mostraPlanoContas);
    b.relayout();
    btnBuscaCidade->show();

    // The flex-balance viewer covers the list while it is shown.
    pnlFlex = new QFrame(pnlPrincipal);
    pnlFlex->setObjectName(QStringLiteral("pnlFlex"));
    vk::ui::setAlign(pnlFlex, Align::Client);
    auto* topo = new QFrame(pnlFlex);
    vk::ui::setAlign(topo, Align::Top);
    topo->resize(topo->width(), 30);
    lblVendedor = new QLabel(topo);
    lblVendedor->setObjectName(QStringLiteral("lblVendedor"));
    lblVendedor->setGeometry(10, 4, 400, 22);
    lblSaldo = new QLabel(topo);
    lblSaldo->setObjectName(QStringLiteral("lblSaldo"));
    lblSaldo->setGeometry(420, 4, 400, 22);
    gridFlex = new vk::ui::DataGrid(pnlFlex);
    gridFlex->setObjectName(QStringLiteral("gridFlex"));
    // The balance history is for viewing only; no click or key opens a cell editor.
    gridFlex->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vk::ui::setAlign(gridFlex, Align::Client);
    // The grid is attached while the query is still closed and has no SQL. btnConsultaSldFlexClick
    // supplies both the text and the seller each time the viewer is shown.
    gridFlex->setDataSet(m_qryFlex.get());
    gridFlex->dataSetModel().setNumberFormat(formatoNumeros(), {{QStringLiteral("VLR_SALDO_FLEX"), 2}});
    gridFlex->setGridColumns({coluna(QStringLiteral("Data"), QStringLiteral("DATA"), 90),
                              coluna(QStringLiteral("Saldo"), QStringLiteral("VLR_SALDO_FLEX"), 100),
                              coluna(QString::fromUtf8("Histórico"), QStringLiteral("HISTORICO"), 400)});
    // Starts explicitly hidden, because isHidden() on this panel is what the toggle, edit and back
    // handlers use to tell whether the viewer is open.
    pnlFlex->hide();

    connect(btnBuscaCidade, &QToolButton::clicked, this, &TfrmVendedoresBD_V2::btnBuscaCidadeClick);
    connect(btnBuscaPlano, &QToolButton::clicked, this, &TfrmVendedoresBD_V2::btnBuscaPlanoClick);
    edtCPF->installEventFilter(this);
    edtCep->installEventFilter(this);
}

// All four buttons are created and connected in both modes, and the mode only decides which are
// shown. That keeps the pointers valid for botoesExtras and for the toggle method, whichever mode
// is active.
void TfrmVendedoresBD_V2::montaBotoesExtras()
{
    Tger_uteis& u = *dialogos();
    auto botao = [this](const char* nome) {
        auto* b = new QToolButton(tolBar);
        b->setObjectName(QLatin1String(nome));
        return b;
    };
    btnSincroniza = botao("btnSincroniza");
    btnConsultaSldFlex = botao("btnConsultaSldFlex");
    btnPoliticacomissao = botao("btnPoliticacomissao");
    btnPoliticacomissaoCli = botao("btnPoliticacomissaoCli");
    connect(btnSincroniza, &QToolButton::clicked, this, &TfrmVendedoresBD_V2::btnSincronizaClick);
    connect(btnConsultaSldFlex, &QToolButton::clicked, this, &TfrmVendedoresBD_V2::btnConsultaSldFlexClick);
    connect(btnPoliticacomissao, &QToolButton::clicked, this, [this] { abreComissao(QStringLiteral("PRO")); });
    connect(btnPoliticacomissaoCli, &QToolButton::clicked, this, [this] { abreComissao(QStringLiteral("CLI")); });
    if (politicaComissao) {
        // A read-only list: only the two commission lists open from it.
        for (QAbstractButton* b : {static_cast<QAbstractButton*>(btnIncluir), static_cast<QAbstractButton*>(btnEditar),
                                   static_cast<QAbstractButton*>(btnEliminar), static_cast<QAbstractButton*>(btnSalvar),
                                   static_cast<QAbstractButton*>(btnCancelar)})
            vk::produto::escondeBotaoBarra(b);
        vk::produto::escondeSeparadorBarra(tolBar, 4);
        vk::produto::escondeSeparadorBarra(tolBar, 6);
        u.configuraBotoesSpeed(QStringLiteral("Lista"), QString::fromUtf8("Produtos da politica de comissão do vendedor"),
                               btnPoliticacomissao, 2, tolBar, 0);
        u.configuraBotoesSpeed(QStringLiteral("Lista"), QString::fromUtf8("Clientes da politica de comissão do vendedor"),
                               btnPoliticacomissaoCli, 3, tolBar, 0);
        btnPoliticacomissao->show();
        btnPoliticacomissaoCli->show();
        btnSincroniza->hide();
        btnConsultaSldFlex->hide();
        return;
    }
    u.configuraBotoesSpeed(QStringLiteral("Reload"), QStringLiteral("sincronizar vendedor"), btnSincroniza, 7, tolBar, 0);
    u.configuraBotoesSpeed(QStringLiteral("Consultar"), QStringLiteral("saldo flex do vendedor"), btnConsultaSldFlex, 8, tolBar, 0);
    btnSincroniza->show();
    // The balance button appears only when the setting chkVlrFlex is on.
    btnConsultaSldFlex->setVisible(vk::produto::ajusteLigado(parametros().contexto, "chkVlrFlex"));
    btnPoliticacomissao->hide();
    btnPoliticacomissaoCli->hide();
}

// Lists the two buttons of the normal mode; the commission buttons are left out. tiposExtras has
// one entry for each button here, so the lists must grow together.
QList<QAbstractButton*> TfrmVendedoresBD_V2::botoesExtras() const
{
    return {btnSincroniza, btnConsultaSldFlex};
}

QStringList TfrmVendedoresBD_V2::tiposExtras() const
{
    return {QStringLiteral("Editar"), QStringLiteral("Editar")};
}

// Needs montaRegistro and montaBotoesExtras to have run, as it touches the search buttons and the
// flex grid. Column widths are loaded here and saved again by fechaJanela.
void TfrmVendedoresBD_V2::depoisDeAtivar()
{
    Tger_uteis& u = *dialogos();
    u.configuraImagemSpeed(btnBuscaCidade, QStringLiteral("ico-search.bmp"), QStringLiteral("Localizar cidade"));
    u.configuraImagemSpeed(btnBuscaPlano, QStringLiteral("ico-search.bmp"), QStringLiteral("Localizar plano de contas"));
    u.ConfigColunasGrid(gridFlex, QStringLiteral("Load"), kChaveForm, true);
    if (politicaComissao) {
        if (auto* titulo = pnlTolBarTitulo->findChild<QLabel*>())
            titulo->setText(QString::fromUtf8("Cadastro de politíca de comissão de vendedores"));
    }
}

void TfrmVendedoresBD_V2::btnIncluirClick()
{
    // Hiding the button in montaBotoesExtras does not stop a direct call, so the mode is tested
    // here too.
    if (politicaComissao)
        return;
    TfrmCadastroPadrao::btnIncluirClick();
}

// Gives a new record its defaults: commission 0 and the active flag "T". Both fields are on the
// panel, so the user can change them before saving.
void TfrmVendedoresBD_V2::aoIncluir()
{
    vk::db::Table& t = *parametros().tabela;
    t.FieldByName(QStringLiteral("COM_VEN")).setValue(0);
    t.FieldByName(QStringLiteral("VEN_ATIVO")).setValue(QStringLiteral("T"));
}

void TfrmVendedoresBD_V2::btnEditarClick()
{
    // The commission policy's list never enters edit (a double-click does nothing there).
    if (politicaComissao || !pnlFlex->isHidden())
        return;
    TfrmCadastroPadrao::btnEditarClick();
}

// With the flex viewer open, the first "back" only closes it and returns to the list; the next one
// follows the base form's behaviour. The null test covers a call made before the panel is built.
void TfrmVendedoresBD_V2::btnVoltarClick()
{
    if (pnlFlex && !pnlFlex->isHidden()) {
        btnConsultaSldFlexClick();
        return;
    }
    TfrmCadastroPadrao::btnVoltarClick();
}

// Returns the helper's verdict to direct callers; eventFilter does not use it.
bool TfrmVendedoresBD_V2::edtCPFExit()
{
    return vk::produto::confereCpf(edtCPF);
}

// Only mode 2 triggers the lookup. The test repeats the one in eventFilter because this public
// method can also be called directly.
void TfrmVendedoresBD_V2::edtCepExit()
{
    if (modo() == 2)
        vk::produto::buscaCepCidade(parametros().contexto, edtCep, edtUF, edtCidade);
}

void TfrmVendedoresBD_V2::btnBuscaCidadeClick()
{
    // The form passes garanteEdicao as a callback, so the helper can ask for the edit state itself
    // and learn from the result whether it was obtained.
    vk::produto::escolheCidade(edtCidade, edtUF, edtCep, [this] { return garanteEdicao(); });
}

void TfrmVendedoresBD_V2::btnBuscaPlanoClick()
{
    vk::produto::escolhePlanoContas(parametros().contexto, QStringLiteral("D"), edtPlano, [this] { return garanteEdicao(); });
}

// Runs with the operation of the save, so the postal-code data and the payee are written alongside
// the seller. The values are read from the edit table, which must still stand on the saved record.
// State and city are in UF and CIDADE, without the _VEN ending of the other fields.
void TfrmVendedoresBD_V2::depoisDeGravar(Operacao& op)
{
    vk::db::Table& t = *parametros().tabela;
    op.aplicativo();
    if (biblioteca()) {
        QString nada;
        biblioteca()->AtualizaCepCidade(QStringLiteral("Grava"), t.FieldByName(QStringLiteral("CEP_VEN")).AsString(), nada, false,
                                                t.FieldByName(QStringLiteral("UF")).AsString(),
                                                t.FieldByName(QStringLiteral("CIDADE")).AsString());
    }
    // The seller's payee is kept with the seller: both are saved, or neither.
    if (TdtmPagar* pagar = parametros().contexto.atual(&Contexto::pagar))
        pagar->CriarCadastro_Contas_Pagar(0, 0, t.FieldByName(QStringLiteral("COD_VEN")).AsInteger(), 0, false);
}

void TfrmVendedoresBD_V2::btnSincronizaClick()
{
    if (const int codigo = chaveAtual(); codigo > 0)
        vk::produto::sincronizaFavorecido(parametros().contexto, 0, 0, codigo, 0);
}

// Collects the reasons against deletion before answering: "Limpar" starts the list afresh,
// "Montar" adds one message per link found, and "Testar" gives the result under the heading.
// Without the first step, messages from an earlier check could be mixed in.
bool TfrmVendedoresBD_V2::podeEliminar(int chave)
{
    dialogos()->MensagemObrigatorio(QStringLiteral("Limpar"), QString());
    for (const QString& m : vk::vendedores::vinculosDoVendedor(m_aplicativo, m_receber, chave))
        dialogos()->MensagemObrigatorio(QStringLiteral("Montar"), m);
    return dialogos()->MensagemObrigatorio(QStringLiteral("Testar"), QStringLiteral("Campos rejeitados:"));
}

void TfrmVendedoresBD_V2::eliminaRegistro(Operacao& op, int chave)
{
    // The seller is deleted before the payee, in the same operation. The payee is found by the key
    // parameter, in the same third place as when it was created.
    TfrmCadastroPadrao::eliminaRegistro(op, chave);
    op.aplicativo();
    if (TdtmPagar* pagar = parametros().contexto.atual(&Contexto::pagar))
        pagar->DeleteCadastro_Contas_Pagar(0, 0, chave, 0, false);
}

// One method both opens and closes the viewer, and btnVoltarClick relies on that to close it.
// Nothing happens without a current seller or in the commission-policy mode.
void TfrmVendedoresBD_V2::btnConsultaSldFlexClick()
{
    const int codigo = chaveAtual();
    if (codigo <= 0 || politicaComissao)
        return;
    // isHidden() reports the panel's own state and does not depend on whether its parent is on
    // screen. Hidden gives mostra = true: the viewer is shown and the list hidden; the next call
    // reverses both.
    const bool mostra = pnlFlex->isHidden();
    // Closed in both directions: before new SQL and a new seller are set, and when the viewer goes
    // away.
    m_qryFlex->Close();
    pnlFlex->setVisible(mostra);
    grid->setVisible(!mostra);
    // Record actions are disabled while the list is out of sight. The viewer's own button is not
    // in this list, so it can still close the viewer.
    for (QAbstractButton* b : {static_cast<QAbstractButton*>(btnSincroniza), static_cast<QAbstractButton*>(btnIncluir),
                               static_cast<QAbstractButton*>(btnEditar), static_cast<QAbstractButton*>(btnEliminar),
                               static_cast<QAbstractButton*>(btnCancelar), static_cast<QAbstractButton*>(btnSalvar)})
        b->setEnabled(false);
    if (mostra) {
        m_qryFlex->setSql(QStringLiteral("select * from MOV_SALDO_FLEX\nwhere cod_ven = :v\norder by data desc"));
        m_qryFlex->setParam(QStringLiteral("v"), codigo);
        m_qryFlex->Open();
        gridFlex->refresh();
        // The name is taken from the list's current row, which hiding the grid does not change.
        const QString nome = grid->dataSetModel().value(grid->dataSetModel().currentRow(), QStringLiteral("NOM_VEN")).toString();
        lblVendedor->setText(QStringLiteral("Vendedor: ") + nome);
        // The total comes from a separate calculation, not from the rows opened above, and is
        // shown with two decimals.
        lblSaldo->setText(QStringLiteral("Saldo do vendedor: ")
                          + vk::ui::formatNumber(vk::vendedores::saldoFlex(m_aplicativo, codigo), 2, formatoNumeros()));
    } else {
        gridFlex->refresh();
        // Must follow the disabling loop above, so that the base form sets the buttons again for
        // the list.
        Habilita_desabilita_painel(1);
    }
    // The viewer and the list share the same area, so the panel is laid out again after either one
    // is shown.
    vk::ui::realign(pnlPrincipal);
}

// Opens a modal list for the current row's seller, with tipo passed on unchecked. The window lives
// on the stack: execModal blocks until it closes, and it is destroyed on return, before this form
// can be. Size and position are set before it is shown.
void TfrmVendedoresBD_V2::abreComissao(const QString& tipo)
{
    const int codigo = chaveAtual();
    if (codigo <= 0)
        return;
    const QString nome = grid->dataSetModel().value(grid->dataSetModel().currentRow(), QStringLiteral("NOM_VEN")).toString();
    TfrmVendedoresComissaopro_V2 lista(parametros().contexto, m_aplicativo, m_receber, tipo, codigo, nome, this);
    dialogos()->ConfigFormVorlenModal(&lista, y(), x(), height(), width(), QStringLiteral("formFilho"));
    vk::ui::execModal(lista);
}

bool TfrmVendedoresBD_V2::eventFilter(QObject* objeto, QEvent* evento)
{
    // Here the mode test covers both fields, so the CPF is checked only in mode 2, whereas the
    // carrier form checks its document in any mode. The event still goes on to the base form.
    if (evento->type() == QEvent::FocusOut && modo() == 2 && vk::produto::saiuDoCampo(evento)) {
        if (objeto == edtCPF)
            edtCPFExit();
        else if (objeto == edtCep)
            edtCepExit();
    }
    return TfrmCadastroPadrao::eventFilter(objeto, evento);
}

// The flag lets the clean-up run once even if finished is emitted again. The query is closed
// first, then the flex grid's columns are saved under the key depoisDeAtivar loads them from.
void TfrmVendedoresBD_V2::fechaJanela()
{
    if (m_fechou)
        return;
    m_fechou = true;
    m_qryFlex->Close();
    dialogos()->ConfigColunasGrid(gridFlex, QStringLiteral("Save"), kChaveForm, true);
}
