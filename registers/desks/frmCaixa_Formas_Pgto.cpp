/*
 * Maintains the payment forms in a browse list with one edit record, built by handing the base
 * register a filled parameter set and then overriding its steps. The constructor passes on the
 * texts, SQL and columns, montaRegistro creates the controls and ties each one to a field of the
 * edit table, and aoIncluir fills the defaults of a new row. Codes meet two rules around
 * kPrimeiroCodigoUsuario: antesDeGravar numbers new rows from it upwards, and podeEliminar refuses
 * to delete below it. m_codigoDado links aoIncluir and antesDeGravar, so that a save tried again
 * can be told from a code that came from elsewhere.
 */
#include "frmCaixa_Formas_Pgto.h"

#include "core/ger_uteis.h"
#include "data/dtmAplicativo.h"
#include "platform/db/Table.h"
#include "platform/ui/DBSearchEdit.h"
#include "platform/ui/RadioGroup.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

constexpr auto coluna = &TfrmCadastroPadrao::colunaGrade;

// Builds the whole parameter set before the base class is constructed, so it has to be a free
// function: no member of the form exists yet at that point.
TfrmCadastroPadrao::Parametros parametrosFormas(const Contexto& ctx, TdtmAplicativo& aplicativo, vk::db::Table& tabela)
{
    TfrmCadastroPadrao::Parametros p;
    p.chaveForm = QStringLiteral("frmCaixa_Formas_Pgto");
    p.titulo = QStringLiteral("Cadastro de formas de pagamento de caixa");
    p.palavra = QString::fromUtf8("cartão");
    p.conexao = &aplicativo;
    p.contexto = ctx;
    // The copied context is pointed at the same module as p.conexao, so both name one database
    // whatever ctx carried.
    p.contexto.aplicativo = &aplicativo;
    p.tabela = &tabela;
    // rdb$db_key is the Firebird row address, read under the alias chave_linha beside the table's
    // own columns. The where clause is true for each row, so a further condition can be joined to
    // it with "and" without first checking whether a where is there.
    p.sqlBrowse = {QStringLiteral("Select f.*, f.rdb$db_key chave_linha From FORMAPAGAMENTO f"), QStringLiteral("where (1=1)"),
                   {}, {}, {}, {}, {}, QStringLiteral("order by  for_cod")};
    p.campoChave = QStringLiteral("FOR_COD");
    // This is the object name montaRegistro gives the name edit; the two strings have to stay
    // equal.
    p.primeiroCampo = QStringLiteral("edtNome");
    p.perguntaSalvar = QStringLiteral("Confirma forma de pagamento?");
    p.perguntaEliminar = QStringLiteral("Eliminar forma de pagamento?");
    // Pairs a field with the message for leaving it empty, so the name needs no check of its own
    // in this class.
    p.obrigatorios = {{QStringLiteral("FOR_NOM"), QStringLiteral("Nome deve ser informado")}};
    p.colunas = {coluna(QStringLiteral("Ativa"), QStringLiteral("FOR_ATIVA"), 40),
                 coluna(QString::fromUtf8("Código"), QStringLiteral("FOR_COD"), 50),
                 coluna(QStringLiteral("Nome"), QStringLiteral("FOR_NOM"), 220),
                 coluna(QString::fromUtf8("Lança contas a receber"), QStringLiteral("FOR_PARCELA"), 160),
                 coluna(QString::fromUtf8("Lança TEF"), QStringLiteral("FOR_TEM_TEF"), 70),
                 coluna(QStringLiteral("Ler recebimentos"), QStringLiteral("FOR_L_REC"), 120),
                 coluna(QStringLiteral("Ler pagamentos"), QStringLiteral("FOR_L_PAG"), 115),
                 coluna(QString::fromUtf8("Ler créditos"), QStringLiteral("FOR_L_CRED"), 80),
                 coluna(QStringLiteral("Ler vendas"), QStringLiteral("FOR_L_VDS"), 75),
                 coluna(QStringLiteral("Ler extra caixa"), QStringLiteral("FOR_L_EXTR"), 105)};
    return p;
}

} // namespace

TfrmCaixa_Formas_Pgto::TfrmCaixa_Formas_Pgto(const Contexto& ctx, TdtmAplicativo& aplicativo, vk::db::Table& tblFormasPgto, QWidget* parent)
    : TfrmCadastroPadrao(parametrosFormas(ctx, aplicativo, tblFormasPgto), parent)
{
}

void TfrmCaixa_Formas_Pgto::montaRegistro()
{
    auto* l = new QGridLayout(pnlRegistro);
    l->setColumnStretch(2, 1);
    // Row 10 is the first one left empty below the controls, so it takes the spare height and the
    // rows above stay close together. Another choice in the table below would need this number
    // raised.
    l->setRowStretch(10, 1);
    // The code is a label and not an edit because antesDeGravar assigns it; the user can read it
    // but not type one.
    edtcod = new QLabel(pnlRegistro);
    edtcod->setObjectName(QStringLiteral("edtcod"));
    edtNome = new QLineEdit(pnlRegistro);
    edtNome->setObjectName(QStringLiteral("edtNome"));
    edtNome->setMinimumWidth(320);
    chkAtiva = new QCheckBox(QStringLiteral("Forma ativa"), pnlRegistro);
    chkAtiva->setObjectName(QStringLiteral("chkAtiva"));
    l->addWidget(new QLabel(QString::fromUtf8("Código"), pnlRegistro), 0, 0);
    l->addWidget(edtcod, 0, 1);
    l->addWidget(new QLabel(QString::fromUtf8("Nome cartão"), pnlRegistro), 1, 0);
    l->addWidget(edtNome, 1, 1);
    l->addWidget(chkAtiva, 2, 1);
    vinculos().vincula(edtcod, QStringLiteral("FOR_COD"));
    vinculos().vincula(edtNome, QStringLiteral("FOR_NOM"));
    // A check box has no text to store, so the options give the letters for its two states: "S"
    // when marked and "N" when not, the same letters the radio groups use.
    vk::ui::DataBinding::Opcoes ativa;
    ativa.marcado = QStringLiteral("S");
    ativa.desmarcado = QStringLiteral("N");
    vinculos().vincula(chkAtiva, QStringLiteral("FOR_ATIVA"), ativa);

    // The six yes/no choices, "Sim" and "Não" side by side.
    const struct {
        // Holds the address of the member pointer, so the loop can both create the group and store
        // it in the right member.
        vk::ui::RadioGroup** grupo;
        const char* nome;
        const char* titulo;
        const char* campo;
    } escolhas[] = {{&edtCR, "edtCR", "Lança no contas a receber", "FOR_PARCELA"},
                    {&edtTef, "edtTef", "Lança TEF", "FOR_TEM_TEF"},
                    {&edtRedeb, "edtRedeb", "Ler recebimentos", "FOR_L_REC"},
                    {&edtPag, "edtPag", "Ler pagamentos", "FOR_L_PAG"},
                    {&edtCred, "edtCred", "Ler créditos", "FOR_L_CRED"},
                    {&edtVenda, "edtVenda", "Ler vendas", "FOR_L_VDS"},
                    {&edtExt, "edtExt", "Ler extra caixa", "FOR_L_EXTR"}};
    // Rows 0 to 2 hold the code, the name and the check box. The groups follow in table order from
    // row 3, edtCR first and edtExt last in row 9, just above the stretching row.
    int linha = 3;
    for (const auto& e : escolhas) {
        auto* g = new vk::ui::RadioGroup(QString::fromUtf8(e.titulo), pnlRegistro);
        g->setObjectName(QLatin1String(e.nome));
        // Each item pairs the caption shown with the letter stored, so the field receives "S" or
        // "N" and not the caption.
        g->setItens({{QStringLiteral("Sim"), QStringLiteral("S")}, {QString::fromUtf8("Não"), QStringLiteral("N")}}, 2);
        *e.grupo = g;
        l->addWidget(g, linha++, 1);
        vinculos().vincula(g, QLatin1String(e.campo));
    }
}

void TfrmCaixa_Formas_Pgto::depoisDeAtivar()
{
    // The quick search looks in the name unless a sort order chose another field.
    if (edtPesquisa->dataField().isEmpty())
        edtPesquisa->setDataField(QStringLiteral("FOR_NOM"));
}

void TfrmCaixa_Formas_Pgto::aoIncluir()
{
    vk::db::Table& t = *m_p.tabela;
    // Forgets the code of an earlier insertion; otherwise antesDeGravar could take an equal code
    // in this new row for one it had given itself.
    m_codigoDado = 0;
    // Writing std::pair out in the first element fixes the type of the list, which lets the others
    // be plain braces. The defaults go to the table fields and not to the controls: a new form
    // starts active and is read in sales and extra cash entries, with the other choices at "N".
    for (const auto& [campo, valor] : {std::pair{"FOR_PARCELA", "N"}, {"FOR_ATIVA", "S"}, {"FOR_L_REC", "N"},
                                       {"FOR_L_PAG", "N"}, {"FOR_L_CRED", "N"}, {"FOR_L_EXTR", "S"},
                                       {"FOR_L_VDS", "S"}, {"FOR_TEM_TEF", "N"}})
        t.FieldByName(QLatin1String(campo)).setValue(QLatin1String(valor));
}

void TfrmCaixa_Formas_Pgto::antesDeGravar(Operacao&)
{
    // A new form takes the next code, never one of the system's own: 100 while no user form
    // exists. A code given by a save whose post failed is taken afresh.
    vk::db::Field chave = m_p.tabela->FieldByName(m_p.campoChave);
    // Leaves edited rows alone, as well as a new row whose non-zero code was not given here. If a
    // failed save gave 104, the row is still in Insert with 104, which equals m_codigoDado, so it
    // passes this test and is numbered again.
    if (m_p.tabela->State() != vk::db::DataSetState::Insert || (chave.AsInteger() != 0 && chave.AsInteger() != m_codigoDado))
        return;
    // The floor keeps user codes out of the system range: a result of 12 from BuscaUltimo becomes
    // 100, while 107 stays 107. The value is remembered before it is written so that a second try
    // recognises it.
    m_codigoDado = std::max(m_p.conexao->BuscaUltimo(m_p.campoChave, m_p.tabela->tableName()), kPrimeiroCodigoUsuario);
    chave.setValue(m_codigoDado);
}

// Clears the list of rejections, adds one if the code is below the limit, and lets the final test
// give the answer. Code 99 is refused and code 100 passes. Clearing first matters, since messages
// left from an earlier check would count against this row.
bool TfrmCaixa_Formas_Pgto::podeEliminar(int chave)
{
    dialogos()->MensagemObrigatorio(QStringLiteral("Limpar"), QString());
    if (chave < kPrimeiroCodigoUsuario)
        dialogos()->MensagemObrigatorio(QStringLiteral("Montar"),
                                       QString::fromUtf8("Esta forma de pagamento e fixa dentro do sistema, não podendo ser eliminada"));
    return dialogos()->MensagemObrigatorio(QStringLiteral("Testar"), QStringLiteral("Campos rejeitados:"));
}
