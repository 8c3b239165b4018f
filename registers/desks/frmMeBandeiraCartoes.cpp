/*
 * Keeps the card-brand table through a register window whose list, buttons and saving come from
 * TfrmCadastroPadrao. The anonymous-namespace function hands the base its query, key, texts and
 * columns; montaRegistro then builds three controls and binds them to the columns of the edit
 * table. The hooks work on that table and not on the controls: aoIncluir puts in a starting value,
 * validaCampos checks the required columns, and antesDeGravar derives the drop-down text from code
 * and name.
 */
#include "frmMeBandeiraCartoes.h"

#include "registers/common/BarraCadastro.h"
#include "core/Uteis.h"
#include "base/frmfuncvkq.h"
#include "core/ger_uteis.h"
#include "data/dtmAplicativo.h"
#include "platform/db/Table.h"
#include "platform/ui/RadioGroup.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

constexpr auto coluna = &TfrmCadastroPadrao::colunaGrade;

// The card-brand codes of the NF-e payment group.
const std::pair<int, const char*> kBandeiras[] = {
    {1, "Visa"},          {2, "Master Card"}, {3, "American Express"}, {4, "Sorocred"},    {5, "Diners Club"},
    {6, "Elo"},           {7, "Hipercard"},   {8, "Aura"},             {9, "Cabal"},       {10, "Alelo"},
    {11, "Banes Card"},   {12, "Cal Card"},   {13, "Credz"},           {14, "Discover"},   {15, "Good Card"},
    {16, "Green Card"},   {17, "Hiper"},      {18, "JcB"},             {19, "Mais"},       {20, "MaxVan"},
    {21, "Policard"},     {22, "Rede Compras"}, {23, "Sodexo"},        {24, "Vale Card"},  {25, "Vero Cheque"},
    {26, "VR"},           {27, "Ticket"},     {99, "Outros"}};

// Built by a free function because the base constructor needs the parameters before any member of
// this class exists. The context is taken by copy, so setting aplicativo in it leaves the caller's
// own context as it was.
TfrmCadastroPadrao::Parametros parametrosBandeiras(const Contexto& ctx, TdtmAplicativo& aplicativo, vk::db::Table& tabela)
{
    TfrmCadastroPadrao::Parametros p;
    p.chaveForm = QStringLiteral("frmMeBandeiraCartoes");
    p.titulo = QString::fromUtf8("Cadastro de Bandeiras de Cartao de Crédito para - PDV de mercado");
    p.palavra = QStringLiteral("caixa");
    p.conexao = &aplicativo;
    p.contexto = ctx;
    p.contexto.aplicativo = &aplicativo;
    p.tabela = &tabela;
    // rdb$db_key is Firebird's own key of a physical row, read here under the name chave_linha
    // beside the table's columns. The condition (1=1) holds for every row, so it filters nothing
    // by itself.
    p.sqlBrowse = {QStringLiteral("Select b.*, b.rdb$db_key chave_linha From MER_BAND_CRT b"), QStringLiteral("where (1=1)"),
                   {}, {}, {}, {}, {}, QStringLiteral("order by  cod_band")};
    p.campoChave = QStringLiteral("COD_ID");
    p.primeiroCampo = QStringLiteral("edtCnpj");
    p.perguntaSalvar = QStringLiteral("Confirma bandeira ?");
    p.perguntaEliminar = QStringLiteral("Eliminar a bandeira?");
    p.colunas = {coluna(QStringLiteral("Codigo da Bandeira"), QStringLiteral("COD_BAND"), 120),
                 coluna(QStringLiteral("CNPJ do contrato"), QStringLiteral("CNPJ_BAND"), 150),
                 coluna(QStringLiteral("Nome da Bandeira"), QStringLiteral("DESC_BAND"), 250)};
    return p;
}

} // namespace

TfrmMeBandeiraCartoes::TfrmMeBandeiraCartoes(const Contexto& ctx, TdtmAplicativo& aplicativo, vk::db::Table& tblBandCartao, QWidget* parent)
    : TfrmCadastroPadrao(parametrosBandeiras(ctx, aplicativo, tblBandCartao), parent)
{
}

// Static, and depends on its arguments alone: code 6 with the name "ELO CREDITO" gives "06 - ELO
// CREDITO". The name goes in as it comes, without trimming.
QString TfrmMeBandeiraCartoes::descricaoCombo(int codigoBandeira, const QString& nome)
{
    return PreencheZeros(codigoBandeira, 2) + QStringLiteral(" - ") + nome;
}

void TfrmMeBandeiraCartoes::montaRegistro()
{
    auto* l = new QGridLayout(pnlRegistro);
    l->setColumnStretch(2, 1);
    l->setRowStretch(3, 1);
    rdgBandeira = new vk::ui::RadioGroup(QStringLiteral("Codigo da Banderia"), pnlRegistro);
    rdgBandeira->setObjectName(QStringLiteral("rdgBandeira"));
    // Each pair is the text shown and then the value behind it, the reverse of the order in
    // kBandeiras: {6, "Elo"} becomes {"Elo", "6"}.
    QList<QPair<QString, QString>> itens;
    for (const auto& [codigo, nome] : kBandeiras)
        itens.append({QString::fromUtf8(nome), QString::number(codigo)});
    rdgBandeira->setItens(itens, 4);
    edtCnpj = new QLineEdit(pnlRegistro);
    edtCnpj->setObjectName(QStringLiteral("edtCnpj"));
    // The contract's CNPJ is kept with its punctuation, as the desks read it; its first twelve
    // characters may be letters (the alphanumeric CNPJ), the two check digits are digits.
    edtCnpj->setInputMask(QStringLiteral(">NN.NNN.NNN/NNNN-00;_"));
    edtCnpj->setMinimumWidth(160);
    // Without this the FocusIn of the edit would not reach eventFilter below, and the cursor would
    // stay wherever the focus or the mouse put it.
    edtCnpj->installEventFilter(this);
    edtNome = new QLineEdit(pnlRegistro);
    edtNome->setObjectName(QStringLiteral("edtNome"));
    edtNome->setMinimumWidth(260);
    l->addWidget(new QLabel(QStringLiteral("CNPJ do contrato"), pnlRegistro), 0, 0);
    l->addWidget(edtCnpj, 0, 1, Qt::AlignLeft);
    l->addWidget(new QLabel(QStringLiteral("Nome da banderia"), pnlRegistro), 1, 0);
    l->addWidget(edtNome, 1, 1, Qt::AlignLeft);
    l->addWidget(rdgBandeira, 2, 0, 1, 3);
    // validaCampos and antesDeGravar read these three columns from the table, so a control left
    // without its binding would never reach the checks or the drop-down text.
    vinculos().vincula(rdgBandeira, QStringLiteral("COD_BAND"));
    vinculos().vincula(edtCnpj, QStringLiteral("CNPJ_BAND"), true);
    vinculos().vincula(edtNome, QStringLiteral("DESC_BAND"));
}

bool TfrmMeBandeiraCartoes::eventFilter(QObject* objeto, QEvent* evento)
{
    // An empty CNPJ is typed from its first digit, wherever the cursor was left.
    if (objeto == edtCnpj && evento->type() == QEvent::FocusIn && SomenteNumeros(edtCnpj->text()).isEmpty())
        QMetaObject::invokeMethod(edtCnpj, [e = edtCnpj] { e->setCursorPosition(0); }, Qt::QueuedConnection);
    // The event is passed on even when the cursor move was queued. The queued call runs after the
    // focus handling, which could otherwise set the cursor again.
    return TfrmCadastroPadrao::eventFilter(objeto, evento);
}

void TfrmMeBandeiraCartoes::depoisDeAtivar()
{
    vk::produto::escondePesquisaRapida(tolBar);
}

// Zero is no code of kBandeiras (1 to 27 and 99), so a new record starts with no brand and
// validaCampos asks for one until a choice is made.
void TfrmMeBandeiraCartoes::aoIncluir()
{
    m_p.tabela->FieldByName(QStringLiteral("COD_BAND")).setValue(0);
}

void TfrmMeBandeiraCartoes::validaCampos()
{
    vk::db::Table& t = *m_p.tabela;
    if (t.FieldByName(QStringLiteral("COD_BAND")).AsInteger() == 0)
        dialogos()->MensagemObrigatorio(QStringLiteral("Montar"), QString::fromUtf8("Bandeira do cartão deve ser informada"));
    // The mask's punctuation alone is no CNPJ.
    if (SomenteNumeros(t.FieldByName(QStringLiteral("CNPJ_BAND")).AsString()).isEmpty())
        dialogos()->MensagemObrigatorio(QStringLiteral("Montar"), QStringLiteral("CNPJ do contrato deve ser informado"));
    if (t.FieldByName(QStringLiteral("DESC_BAND")).AsString().trimmed().isEmpty())
        dialogos()->MensagemObrigatorio(QStringLiteral("Montar"), QStringLiteral("Nome da bandeira deve ser informado"));
}

// DESC_COMBO has no control of its own. Deriving it here, at each save, keeps it in step when the
// code or the name of an existing brand changes.
void TfrmMeBandeiraCartoes::antesDeGravar(Operacao&)
{
    vk::db::Table& t = *m_p.tabela;
    t.FieldByName(QStringLiteral("DESC_COMBO"))
        .setValue(descricaoCombo(t.FieldByName(QStringLiteral("COD_BAND")).AsInteger(),
                                 t.FieldByName(QStringLiteral("DESC_BAND")).AsString()));
}
