/*
 * Edits the payee rows of CAD_CONTAS_PAGAR whose ORIG_CAD is "DIVERSAS", on top of the shared
 * register form. The browse filter and the defaults of a new row depend on each other: aoIncluir
 * writes the origin that the filter looks for. The row is itself the payee, so saving and deleting
 * need no follow-up step here, only the check for links before a deletion. montaRegistro has to
 * run before the account search and the icon setup, which use its controls.
 */
#include "frmPagarContasDiversas_V2.h"

#include "registers/common/CamposCadastro.h"
#include "registers/people/rules/FornecedoresRegras.h"

#include "core/ger_uteis.h"
#include "data/dtmAplicativo.h"
#include "platform/db/Table.h"
#include "platform/ui/DBSearchEdit.h"
#include "platform/ui/RecordPanelBuilder.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

constexpr auto coluna = &TfrmCadastroPadrao::colunaGrade;

// Evaluated before the base is constructed, hence a free function. The table's address is kept and
// used later by aoIncluir, so the table must outlive the form.
TfrmCadastroPadrao::Parametros parametrosContas(const Contexto& ctx, TdtmAplicativo& a, vk::db::Table& tabela)
{
    TfrmCadastroPadrao::Parametros p;
    p.chaveForm = QStringLiteral("frmContasDiversas");
    p.titulo = QStringLiteral("Cadastro de contas diversas");
    p.palavra = QStringLiteral("conta");
    p.conexao = &a;
    p.contexto = ctx;
    p.contexto.aplicativo = &a;
    p.tabela = &tabela;
    // 'DIVERSAS' must match the text aoIncluir stores in ORIG_CAD; if they differed, a newly saved
    // account would not appear in this list.
    p.sqlBrowse = {QStringLiteral("Select c.rdb$db_key chave_linha, c.* From cad_contas_pagar c"),
                   QStringLiteral("where c.Orig_cad='DIVERSAS'"), {}, {}, {}, {}, {}, {}, QStringLiteral("order by  c.nome_cad")};
    p.campoChave = QStringLiteral("COD_CAD");
    // The table also holds payees written by other registers, so keys come from a named generator
    // instead of being worked out from the rows listed here.
    p.origemChave = TfrmCadastroPadrao::OrigemChave::Gerador;
    p.gerador = QStringLiteral("GERA_CODIGO_CAD_CONTAS_PAGAR");
    // Lower-case n, exactly as the object name set in montaRegistro; Qt compares object names with
    // case.
    p.primeiroCampo = QStringLiteral("edtnome");
    p.perguntaSalvar = QStringLiteral("Confirma conta?");
    p.perguntaEliminar = QStringLiteral("Eliminar conta ?");
    p.obrigatorios = {{QStringLiteral("NOME_CAD"), QString::fromUtf8("Nome da contas não informado")}};
    // Two captions differ from their columns: END_CAD is shown as the note and BAI_CAD as
    // "Origem". The latter is free text and not ORIG_CAD, which decides whether the row belongs
    // here and is not shown.
    p.colunas = {coluna(QString::fromUtf8("Código"), QStringLiteral("COD_CAD"), 60),
                 coluna(QStringLiteral("Nome da conta"), QStringLiteral("NOME_CAD"), 300),
                 coluna(QString::fromUtf8("Observação"), QStringLiteral("END_CAD"), 300),
                 coluna(QStringLiteral("Origem"), QStringLiteral("BAI_CAD"), 200)};
    return p;
}

} // namespace

// The module is kept by reference for the deletion check and has to outlive the form.
TfrmPagarContasDiversas_V2::TfrmPagarContasDiversas_V2(const Contexto& ctx, TdtmAplicativo& aplicativo, vk::db::Table& tblCad_Contas_Pagar, QWidget* parent)
    : TfrmCadastroPadrao(parametrosContas(ctx, aplicativo, tblCad_Contas_Pagar), parent), m_aplicativo(aplicativo)
{
    setWindowTitle(QStringLiteral("Contas diversas"));
    grid->setObjectName(QStringLiteral("gridContasDiv"));
}

// A single column placed directly on pnlRegistro. Controls built by hand are placed with line and
// bound with vincula; b.edit takes the field name and needs no separate binding.
void TfrmPagarContasDiversas_V2::montaRegistro()
{
    vk::ui::RecordPanelBuilder b(vinculos());
    vk::ui::DataBinding::Opcoes maiusculas;
    maiusculas.maiusculas = true;
    auto* codigo = new QLabel(pnlRegistro);
    codigo->setObjectName(QStringLiteral("edtCodigo"));
    b.line(pnlRegistro, QString::fromUtf8("Código"), codigo, QStringLiteral("COD_CAD"));
    vinculos().vincula(codigo, QStringLiteral("COD_CAD"));
    edtnome = b.edit(pnlRegistro, QStringLiteral("Nome da conta"), QStringLiteral("NOME_CAD"), 50, maiusculas);
    edtnome->setObjectName(QStringLiteral("edtnome"));
    b.edit(pnlRegistro, QString::fromUtf8("Observação"), QStringLiteral("END_CAD"), 50, maiusculas);
    b.edit(pnlRegistro, QStringLiteral("Origem"), QStringLiteral("BAI_CAD"), 30, maiusculas);
    b.edit(pnlRegistro, QString::fromUtf8("Dia de lançamento"), QStringLiteral("DIA_LAN"), 6);
    b.edit(pnlRegistro, QStringLiteral("Valor da conta"), QStringLiteral("VLR_LAN"), 14);
    auto* lanca = new QCheckBox(QString::fromUtf8("Lançar valor para contas a pagar no inicio de mês"), pnlRegistro);
    lanca->setObjectName(QStringLiteral("chkLancVlr"));
    lanca->resize(420, 22);
    b.line(pnlRegistro, QString(), lanca, QStringLiteral("LANC_VLR"));
    vinculos().vincula(lanca, QStringLiteral("LANC_VLR"));
    edtPlano = new QLineEdit(pnlRegistro);
    edtPlano->setObjectName(QStringLiteral("edtPlano"));
    // Typing is blocked; btnBuscaPlano is the way to change the account.
    edtPlano->setReadOnly(true);
    edtPlano->resize(200, 22);
    b.line(pnlRegistro, QStringLiteral("Plano de contas"), edtPlano, QStringLiteral("COD_CTB"));
    vinculos().vincula(edtPlano, QStringLiteral("COD_CTB"));
    btnBuscaPlano = new QToolButton(pnlRegistro);
    btnBuscaPlano->setObjectName(QStringLiteral("btnBuscaPlano"));
    btnBuscaPlano->resize(24, 22);
    b.beside(edtPlano, btnBuscaPlano);
    // Read once, while the panel is built, so the flag must be set before that. The caption is
    // looked up by field name and tested for null before use.
    edtPlano->setVisible(mostraPlanoContas);
    btnBuscaPlano->setVisible(mostraPlanoContas);
    if (QLabel* l = b.caption(QStringLiteral("COD_CTB")))
        l->setVisible(mostraPlanoContas);
    // Runs after the last control is added and the optional ones are shown or hidden.
    b.relayout();
    connect(btnBuscaPlano, &QToolButton::clicked, this, &TfrmPagarContasDiversas_V2::btnBuscaPlanoClick);
}

// The default search field is set only if there is none, so a later activation keeps the current
// choice.
void TfrmPagarContasDiversas_V2::depoisDeAtivar()
{
    dialogos()->configuraImagemSpeed(btnBuscaPlano, QStringLiteral("ico-search.bmp"), QStringLiteral("Localizar plano de contas"));
    if (edtPesquisa->dataField().isEmpty())
        edtPesquisa->setDataField(QStringLiteral("NOME_CAD"));
}

// Gives a new row the values the panel does not offer, such as origin, type and active flag, plus
// starting values for those it does. The name stays unset, so the required-field message still
// applies.
void TfrmPagarContasDiversas_V2::aoIncluir()
{
    vk::db::Table& t = *parametros().tabela;
    auto poe = [&t](const char* campo, const QVariant& v) { t.FieldByName(QLatin1String(campo)).setValue(v); };
    poe("ORIG_CAD", QStringLiteral("DIVERSAS"));
    poe("TIPO_CAD", QStringLiteral("J"));
    // Zero in each of these codes leaves the account tied to no other record; an employee's payee,
    // by contrast, is created with the employee code.
    for (const char* c : {"COD_CAD_FOR", "COD_CAD_T", "COD_CAD_V", "COD_CAD_FUN", "COD_N1", "COD_N2", "COD_N3"})
        poe(c, 0);
    // A new account starts on day 1 with value 0 and the monthly posting switched off, so it posts
    // nothing until the user ticks LANC_VLR.
    poe("DIA_LAN", 1);
    poe("VLR_LAN", 0);
    poe("LANC_VLR", QStringLiteral("F"));
    poe("ATIVO", QStringLiteral("T"));
}

// Passes the same "D" as the staff register. Editing is requested through the callback, so opening
// the search alone leaves the record's state unchanged.
void TfrmPagarContasDiversas_V2::btnBuscaPlanoClick()
{
    vk::produto::escolhePlanoContas(parametros().contexto, QStringLiteral("D"), edtPlano, [this] { return garanteEdicao(); });
}

// The key is the payee's own COD_CAD, so links are looked up directly for it, without going
// through another register's code.
bool TfrmPagarContasDiversas_V2::podeEliminar(int chave)
{
    return vk::produto::semVinculos(parametros().contexto, vk::fornecedores::vinculosDaConta(m_aplicativo, chave));
}
