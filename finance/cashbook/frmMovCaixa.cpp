/*
 * The form for general cash book entries, built on the common registration form, which receives a
 * parameter block with the listing query, the key generator and the grid columns. montaRegistro
 * creates the fields and binds them to the columns of the entries table. The chart of accounts is
 * cached in m_contas together with the account combo; choosing an account shows its side and plan
 * code from that cache and copies the side to TIPO. Validation and saving read the account again
 * from the database instead. The date of a saved entry becomes the default for the next one.
 */
#include "frmMovCaixa.h"

#include <core/ger_uteis.h>
#include <data/ConfigGeral.h>
#include <data/Operacao.h>
#include <data/dtmCaixaVKQ.h>
#include <platform/db/DbError.h>
#include <platform/db/Table.h>

#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

using namespace vk::livrocaixa;

namespace {

const QString kChaveForm = QStringLiteral("frmMovCaixa");
// A short name for the base class function that describes one grid column: title, field and width.
constexpr auto coluna = &TfrmCadastroPadrao::colunaGrade;

TfrmCadastroPadrao::Parametros parametrosMovimento(const Contexto& ctx, TdtmCaixaVKQ& caixa, vk::db::Table& tabela)
{
    TfrmCadastroPadrao::Parametros p;
    p.chaveForm = kChaveForm;
    p.titulo = QStringLiteral("Cadastro de movimento de caixa geral");
    p.palavra = QStringLiteral("movimento de caixa");
    p.conexao = &caixa;
    p.contexto = ctx;
    // Has to follow the copy of ctx, which would otherwise overwrite it.
    p.contexto.caixa = &caixa;
    p.tabela = &tabela;
    // An entry whose account left the chart is not listed; it stays in the table and in the balances.
    p.sqlBrowse = {QStringLiteral("select m.rdb$db_key chave_linha, m.*, c.nom_con"), QStringLiteral("from Mov_caixa m, ContasC c"),
                   QStringLiteral("where ( m.conta = c.cod_con )"), {}, {}, {}, {}, QStringLiteral("order by m.data desc")};
    // The key is drawn from the database generator named below, which is why montaRegistro makes
    // edtcodigo read-only.
    p.campoChave = QStringLiteral("NRO_MOV");
    p.origemChave = TfrmCadastroPadrao::OrigemChave::Gerador;
    p.gerador = QStringLiteral("GEN_NRO_MOVCAIXA");
    // The object name montaRegistro gives to the account combo; the two texts have to stay the
    // same.
    p.primeiroCampo = QStringLiteral("edtconta");
    p.perguntaEliminar = QStringLiteral("Eliminar movimento do caixa?");
    // NOM_CON comes from the joined ContasC table, the other fields from the entry itself. A field
    // added here must also be returned by sqlBrowse.
    p.colunas = {coluna(QStringLiteral("Código"), QStringLiteral("NRO_MOV"), 60),
                 coluna(QStringLiteral("Data"), QStringLiteral("DATA"), 76),
                 coluna(QStringLiteral("Valor"), QStringLiteral("VALOR"), 90),
                 coluna(QStringLiteral("D / C"), QStringLiteral("TIPO"), 40),
                 coluna(QStringLiteral("Nome da conta"), QStringLiteral("NOM_CON"), 273),
                 coluna(QStringLiteral("Histórico"), QStringLiteral("HISTORICO"), 260),
                 coluna(QStringLiteral("Histórico (2ª linha)"), QStringLiteral("HISTORICO2"), 140),
                 coluna(QStringLiteral("Histórico (3ª linha)"), QStringLiteral("HISTORICO3"), 140),
                 coluna(QStringLiteral("Histórico (4ª linha)"), QStringLiteral("HISTORICO4"), 140),
                 coluna(QStringLiteral("Histórico (5ª linha)"), QStringLiteral("HISTORICO5"), 140)};
    return p;
}

QComboBox* combo(QWidget* pai, const char* nome, int largura)
{
    auto* c = new QComboBox(pai);
    c->setObjectName(QLatin1String(nome));
    // Equal minimum and maximum fix the width, so long account names cannot stretch the row.
    c->setMaximumWidth(largura);
    c->setMinimumWidth(largura);
    return c;
}

QLineEdit* edita(QWidget* pai, const QString& nome, int largura)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    e->setMaximumWidth(largura);
    return e;
}

} // namespace

TfrmMovCaixa::TfrmMovCaixa(const Contexto& ctx, TdtmCaixaVKQ& caixa, vk::db::Table& tblMovCaixa, QWidget* parent)
    : TfrmCadastroPadrao(parametrosMovimento(ctx, caixa, tblMovCaixa), parent), m_caixa(caixa)
{
    setWindowTitle(QStringLiteral("Movimento de caixa"));
    grid->setObjectName(QStringLiteral("gridCaixa"));
    // The account search is held in a replaceable function that returns the chosen code as text.
    // Without a dialog service it answers "0", which btnBuscaPlanoClick treats as nothing chosen.
    buscaConta = [this] {
        Tger_uteis* u = dialogos();
        return u ? u->Busca_dados_padrao({QStringLiteral("ContasCaixaGeral"), QString(), QStringLiteral("MultiSelect=Nao")})
                 : QStringLiteral("0");
    };
}

TfrmMovCaixa::~TfrmMovCaixa() = default;

void TfrmMovCaixa::montaRegistro()
{
    // The level an entry's account must have; edtcontaExit warns about any other level, and
    // validaCampos passes it to the rules.
    m_niveis = niveisDoPlano(parametros().contexto.atual(&Contexto::config));
    // Without a configuration store both password members keep their initial values.
    if (ConfigGeralStore* config = parametros().contexto.atual(&Contexto::config)) {
        m_senhaAoEliminar = config->BuscaSimNao(QStringLiteral("chkSenhaF3"));
        m_senhaGuardada = config->Busca_Valor_Referencia(QStringLiteral("edtSenhaF3"));
    }
    parametros().tabela->setIndexFieldNames(QStringLiteral("NRO_MOV"));

    auto* l = new QFormLayout(pnlRegistro);
    edtcodigo = edita(pnlRegistro, QStringLiteral("edtcodigo"), 100);
    edtcodigo->setReadOnly(true);
    edtcodigo->setFocusPolicy(Qt::NoFocus);

    auto* linhaConta = new QWidget(pnlRegistro);
    auto* lc = new QHBoxLayout(linhaConta);
    lc->setContentsMargins(0, 0, 0, 0);
    edtconta = combo(linhaConta, "edtconta", 380);
    // Lets eventFilter see when the focus leaves the combo.
    edtconta->installEventFilter(this);
    // The side and the plan code are display only: they are bound to no column and are filled by
    // mostraConta.
    edtDC = edita(linhaConta, QStringLiteral("edtDC"), 30);
    edtDC->setReadOnly(true);
    edtDC->setFocusPolicy(Qt::NoFocus);
    edtPlano = edita(linhaConta, QStringLiteral("edtPlano"), 190);
    edtPlano->setReadOnly(true);
    edtPlano->setFocusPolicy(Qt::NoFocus);
    btnBuscaPlano = new QToolButton(linhaConta);
    btnBuscaPlano->setObjectName(QStringLiteral("btnBuscaPlano"));
    btnBuscaPlano->setToolTip(QStringLiteral("Localizar plano de contas"));
    lc->addWidget(edtconta);
    lc->addWidget(edtDC);
    lc->addWidget(edtPlano);
    lc->addWidget(btnBuscaPlano);
    lc->addStretch();

    pc_Rec_Din = combo(pnlRegistro, "pc_Rec_Din", 380);
    edtData = new QDateEdit(pnlRegistro);
    edtData->setObjectName(QStringLiteral("edtData"));
    edtData->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    edtData->setCalendarPopup(true);
    edtData->setMaximumWidth(130);
    edtValor = edita(pnlRegistro, QStringLiteral("edtValor"), 160);
    edtValor->setAlignment(Qt::AlignRight);
    for (int i = 0; i < 5; ++i)
        edtHistorico[size_t(i)] = edita(pnlRegistro, QStringLiteral("edtHistorico%1").arg(i + 1), 560);

    l->addRow(QString::fromUtf8("Código"), edtcodigo);
    l->addRow(QStringLiteral("Conta"), linhaConta);
    l->addRow(QString::fromUtf8("Conta bancária"), pc_Rec_Din);
    l->addRow(QStringLiteral("Data"), edtData);
    l->addRow(QString::fromUtf8("Valor do lançamento"), edtValor);
    l->addRow(QString::fromUtf8("Histórico"), edtHistorico[0]);
    for (int i = 1; i < 5; ++i)
        l->addRow(QString::fromUtf8("Histórico complementar"), edtHistorico[size_t(i)]);

    // The lists are filled before the combos are bound by item data, so the codes already have
    // items to match. The signals are connected further down, so this first fill does not trigger
    // mostraConta.
    carregaListas();
    vk::ui::DataBinding::Opcoes lookup;
    // Binds the code stored with each item, not the name shown.
    lookup.dadoDoCombo = true;
    lookup.legenda = QStringLiteral("Conta");
    vinculos().vincula(edtcodigo, QStringLiteral("NRO_MOV"));
    vinculos().vincula(edtconta, QStringLiteral("CONTA"), lookup);
    lookup.legenda = QString::fromUtf8("Conta bancária");
    vinculos().vincula(pc_Rec_Din, QStringLiteral("CONTA_DIN"), lookup);
    vinculos().vincula(edtData, QStringLiteral("DATA"));
    vk::ui::DataBinding::Opcoes valor;
    // The amount carries no sign; whether it is a debit or a credit is held in TIPO.
    valor.negativos = false;
    valor.decimais = 2;
    valor.legenda = QString::fromUtf8("Valor do lançamento");
    vinculos().vincula(edtValor, QStringLiteral("VALOR"), valor);
    for (int i = 0; i < 5; ++i) {
        vk::ui::DataBinding::Opcoes h;
        h.maiusculas = true;
        h.legenda = i == 0 ? QString::fromUtf8("Histórico") : QString::fromUtf8("Histórico complementar");
        // The first column has no number and the others start at 2: i = 0 binds edtHistorico1 to
        // HISTORICO, i = 1 binds edtHistorico2 to HISTORICO2.
        vinculos().vincula(edtHistorico[size_t(i)], i == 0 ? QStringLiteral("HISTORICO") : QStringLiteral("HISTORICO%1").arg(i + 1), h);
    }

    // This signal also fires when code changes the index, so the side and plan code follow the
    // record shown. The one below fires only on a choice by the user, so merely displaying a
    // record never writes TIPO.
    connect(edtconta, &QComboBox::currentIndexChanged, this, [this](int) { mostraConta(); });
    connect(edtconta, &QComboBox::activated, this, [this](int) {
        // The side follows the account chosen (the save copies it again).
        if (modo() == 2)
            if (const auto c = conta(contaEscolhida()))
                parametros().tabela->FieldByName(QStringLiteral("TIPO")).setValue(c->tipo);
    });
    connect(btnBuscaPlano, &QToolButton::clicked, this, &TfrmMovCaixa::btnBuscaPlanoClick);
}

// Rebuilds the account cache and both combos. Clearing a combo drops its selection, so callers
// have to set or reload the selection afterwards.
void TfrmMovCaixa::carregaListas()
{
    m_contas.clear();
    std::vector<Conta> plano = planoDeContas(m_caixa);
    // Plain QString comparison goes by character code, so a name starting with an accented letter
    // sorts after Z. Accounts with equal names keep their order from the chart.
    std::stable_sort(plano.begin(), plano.end(), [](const Conta& a, const Conta& b) { return a.nome < b.nome; });
    edtconta->clear();
    for (const Conta& c : plano) {
        // Comes before addItem because the first item added to an empty combo becomes current at
        // once, and mostraConta then looks its code up in this map.
        m_contas.insert(c.codigo, c);
        edtconta->addItem(c.nome, c.codigo);
    }
    pc_Rec_Din->clear();
    // The blank item carries 0, the value aoIncluir puts in CONTA_DIN; the query takes only codes
    // above 0, so no real account can share it.
    pc_Rec_Din->addItem(QString(), 0); // no money account
    for (const QVariantMap& d : m_caixa.linhas(QStringLiteral("CONTAS_DINHEIRO"), QStringLiteral("COD_CON > 0"), {},
                                               QStringLiteral("NOM_CON"), QStringLiteral("COD_CON, NOM_CON")))
        pc_Rec_Din->addItem(d.value(QStringLiteral("NOM_CON")).toString(), d.value(QStringLiteral("COD_CON")).toInt());
}

void TfrmMovCaixa::depoisDeAtivar()
{
    dialogos()->ConfiguraFonte_TDBComboBox({edtconta, pc_Rec_Din}, 0, QStringLiteral("config"));
    const QPixmap lupa(dialogos()->pastaImagens() + QStringLiteral("ico-search.bmp"));
    // If the image cannot be loaded the button shows three dots instead of staying empty.
    if (lupa.isNull())
        btnBuscaPlano->setText(QStringLiteral("..."));
    else
        btnBuscaPlano->setIcon(QIcon(lupa));
}

int TfrmMovCaixa::contaEscolhida() const
{
    // Returns 0 when nothing is selected, and conta then finds no account for it unless the chart
    // has a code 0.
    return edtconta->currentIndex() < 0 ? 0 : edtconta->currentData().toInt();
}

// Looks only in the list loaded last, so an account registered later is not found until
// carregaListas runs again.
std::optional<Conta> TfrmMovCaixa::conta(int codigo) const
{
    const auto it = m_contas.find(codigo);
    if (it == m_contas.end())
        return std::nullopt;
    return *it;
}

void TfrmMovCaixa::mostraConta()
{
    const auto c = conta(contaEscolhida());
    edtDC->setText(c ? c->tipo : QString());
    edtPlano->setText(c ? c->ctb : QString());
}

// Selects an account from code. Changing the index this way does not emit activated, so CONTA and
// TIPO are written here explicitly.
void TfrmMovCaixa::escolheConta(int codigo)
{
    // A code missing from the list gives index -1, which leaves the combo without a selection.
    edtconta->setCurrentIndex(edtconta->findData(codigo));
    parametros().tabela->FieldByName(QStringLiteral("CONTA")).setValue(codigo);
    if (const auto c = conta(codigo))
        parametros().tabela->FieldByName(QStringLiteral("TIPO")).setValue(c->tipo);
    // Called directly because no signal is sent when the index was already the right one.
    mostraConta();
}

void TfrmMovCaixa::btnIncluirClick()
{
    // The number is drawn here: an entry given up leaves its number unused.
    TfrmCadastroPadrao::btnIncluirClick();
}

void TfrmMovCaixa::aoIncluir()
{
    vk::db::Table& t = *parametros().tabela;
    t.FieldByName(QStringLiteral("CONTA")).setValue(0);
    // Repeats the date of the last entry saved, which suits typing several entries of the same
    // day.
    t.FieldByName(QStringLiteral("DATA")).setValue(m_dataLembrada);
    t.FieldByName(QStringLiteral("VALOR")).setValue(vk::Decimal());
    t.FieldByName(QStringLiteral("CONTA_DIN")).setValue(0);
    t.FieldByName(QStringLiteral("MES")).setValue(0);
    t.FieldByName(QStringLiteral("ANO")).setValue(0);
}

void TfrmMovCaixa::btnEditarClick()
{
    // Accounts registered since the window opened are offered too.
    if (modo() == 1)
        carregaListas();
    TfrmCadastroPadrao::btnEditarClick();
}

void TfrmMovCaixa::btnBuscaPlanoClick()
{
    if (modo() != 2)
        return; // only an entry being added or edited takes an account
    // Text that is empty or not a number converts to 0 and ends the search without touching the
    // entry.
    const int codigo = buscaConta ? buscaConta().trimmed().toInt() : 0;
    if (codigo <= 0)
        return;
    // The account may have been registered after the list was loaded; reloading gives escolheConta
    // an item to select and a side to copy.
    if (!m_contas.contains(codigo))
        carregaListas();
    escolheConta(codigo);
}

void TfrmMovCaixa::edtcontaExit()
{
    // The warning dialog moves the focus and can bring control back here, so the flag stops a
    // second warning while the first is open.
    if (modo() != 2 || m_avisando)
        return;
    const auto c = conta(contaEscolhida());
    if (!c)
        return;
    parametros().tabela->FieldByName(QStringLiteral("TIPO")).setValue(c->tipo);
    if (c->nivel != m_niveis) {
        // A warning only: the save refuses the account.
        m_avisando = true;
        dialogos()->Confirma(QString::fromUtf8(kMsgNivel), QStringLiteral("Aviso"), 3);
        m_avisando = false;
    }
}

bool TfrmMovCaixa::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == edtconta && evento->type() == QEvent::FocusOut) {
        const auto r = static_cast<QFocusEvent*>(evento)->reason();
        // Left by the user (Tab, Enter, a click), not by a message taking the focus.
        if (r == Qt::TabFocusReason || r == Qt::BacktabFocusReason || r == Qt::MouseFocusReason)
            edtcontaExit();
    }
    // The event is always passed on, so the combo still handles its own loss of focus.
    return TfrmCadastroPadrao::eventFilter(objeto, evento);
}

// Checks the values in the table record, not the widgets. The account is read again from the
// database, since the cached list may be out of date. Each message returned by the rules is
// reported, so several problems show up together.
void TfrmMovCaixa::validaCampos()
{
    vk::db::Table& t = *parametros().tabela;
    const int codigo = t.FieldByName(QStringLiteral("CONTA")).AsInteger();
    const std::optional<vk::Decimal> valor = t.FieldByName(QStringLiteral("VALOR")).AsDecimal();
    for (const QString& m : rejeicoesDoLancamento(contaDoPlano(m_caixa, codigo), m_niveis,
                                                  t.FieldByName(QStringLiteral("HISTORICO")).AsString(), valor, codigo))
        dialogos()->MensagemObrigatorio(QStringLiteral("Montar"), m);
}

void TfrmMovCaixa::antesDeGravar(Operacao& /*op*/)
{
    vk::db::Table& t = *parametros().tabela;
    const auto c = contaDoPlano(m_caixa, t.FieldByName(QStringLiteral("CONTA")).AsInteger());
    // The account may have been removed after validation; throwing here keeps the entry from being
    // saved with columns taken from an account that is gone.
    if (!c)
        throw vk::db::DbError(QString::fromUtf8("A conta escolhida não está mais no plano de contas."));
    // Held apart until depoisDeSalvar, so a save that fails does not change the date offered for
    // the next entry.
    m_dataSalva = t.FieldByName(QStringLiteral("DATA")).AsDate();
    const QVariantMap v = colunasDoLancamento(*c, m_dataSalva);
    // Writes whatever columns the rules derive from the account and the date, replacing the values
    // already in the record.
    for (auto it = v.begin(); it != v.end(); ++it)
        t.FieldByName(it.key()).setValue(it.value());
}

void TfrmMovCaixa::depoisDeSalvar(int /*chave*/)
{
    m_dataLembrada = m_dataSalva;
}

void TfrmMovCaixa::btnEliminarClick()
{
    // Checked first, so the password is not asked for when there is nothing to delete.
    if (modo() != 1 || grid->dataSetModel().rowCount() == 0)
        return; // nothing listed, nothing to delete
    // The password is asked for only when the configuration requires it; if it is not accepted,
    // the base class deletion is never reached.
    if (m_senhaAoEliminar &&
        !dialogos()->pede_senha(QStringLiteral("Senha estorno do faturamento"), m_senhaGuardada, QStringLiteral("OQUE_ENTRA_CIFRADA")))
        return;
    TfrmCadastroPadrao::btnEliminarClick();
}
