/*
 * Adapts the shared register form TfrmCadastroPadrao to carriers: a parameter block sets the list
 * query, key, required fields and grid columns, and overrides add the record panel, an extra
 * button and the save and delete steps. The widgets made in montaRegistro are used by the later
 * handlers, so the panel has to be built before they run. Saving and deleting receive an Operacao
 * and, when a payables module is present, carry the change on to the carrier's payee. Leaving the
 * CNPJ or CEP field reaches the exit methods through eventFilter.
 */
#include "frmTransportadores_V2.h"

#include "registers/common/CamposCadastro.h"
#include "registers/people/rules/FornecedoresRegras.h"

#include "core/Uteis.h"
#include "core/negocio/frmFuncoesAplicativo.h"
#include "core/ger_uteis.h"
#include "data/Operacao.h"
#include "data/dtmAplicativo.h"
#include "data/dtmPagar.h"
#include "platform/db/Table.h"
#include "platform/ui/DBSearchEdit.h"
#include "platform/ui/RecordPanelBuilder.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

// A plain pointer to a static member, which keeps the column loop short. Default arguments are not
// available through a pointer, so a call must pass every argument.
constexpr auto coluna = &TfrmCadastroPadrao::colunaGrade;

TfrmCadastroPadrao::Parametros parametrosTransportadores(const Contexto& ctx, TdtmAplicativo& a, vk::db::Table& tabela)
{
    TfrmCadastroPadrao::Parametros p;
    p.chaveForm = QStringLiteral("frmTransportador");
    p.titulo = QStringLiteral("Cadastro de transportadores");
    p.palavra = QStringLiteral("transportador");
    p.conexao = &a;
    // The caller's context is const; the application module is set in the copy held by the
    // parameters, so the caller's own context keeps its value.
    p.contexto = ctx;
    p.contexto.aplicativo = &a;
    p.tabela = &tabela;
    // Firebird's row key is selected under the alias chave_linha beside the table's own columns,
    // which is why the star has to be qualified as t.*. The condition (1=1) is always true, so a
    // further condition can follow it with "and".
    p.sqlBrowse = {QStringLiteral("Select t.rdb$db_key chave_linha, t.* From Transportadores t"), QStringLiteral("where (1=1)"), {}, {}, {}, {}, {},
                   QStringLiteral("order by  t.nome_tra")};
    p.campoChave = QStringLiteral("COD_TRA");
    p.origemChave = TfrmCadastroPadrao::OrigemChave::Gerador;
    p.gerador = QStringLiteral("GERA_CODIGO_TRA");
    p.primeiroCampo = QStringLiteral("edtNome");
    p.perguntaSalvar = QStringLiteral("Confirma transportador?");
    p.perguntaEliminar = QStringLiteral("Eliminar transportador?");
    // CNPJ_TRA is the required document field, and the panel's "CNPJ / CPF" edit writes to it.
    // CPF_TRA appears only as a grid column and has no edit in montaRegistro.
    p.obrigatorios = {{QStringLiteral("NOME_TRA"), QString::fromUtf8("Nome do tranportador não informado")},
                      {QStringLiteral("END_TRA"), QString::fromUtf8("Endereço do tranportador não informado")},
                      {QStringLiteral("CID_TRA"), QString::fromUtf8("Cidade do tranportador não informado")},
                      {QStringLiteral("CEP_TRA"), QString::fromUtf8("CEP do tranportador não informado")},
                      {QStringLiteral("CNPJ_TRA"), QString::fromUtf8("CNPJ do tranportador não informado")}};
    const char* const colunas[][3] = {
        {"Código", "COD_TRA", "60"}, {"Nome", "NOME_TRA", "220"},   {"Endereço", "END_TRA", "200"},     {"Bairro", "BAI_TRA", "120"},
        {"Cidade", "CID_TRA", "140"}, {"Estado", "UF_TRA", "50"},   {"CEP", "CEP_TRA", "80"},           {"CNPJ", "CNPJ_TRA", "130"},
        {"CPF", "CPF_TRA", "110"},   {"IE", "IE_TRA", "100"},       {"Fone", "FONE1_TRA", "100"},       {"Fone 2", "FONE2_TRA", "100"},
        {"Placa veiculo", "PLA_VEI", "90"}, {"UF", "UF_VEI", "40"}, {"Email", "EMAIL_TRA", "180"}};
    // Captions hold accents and are read as UTF-8; field names are plain ASCII. Widths are text so
    // that one array can hold all three: "220" becomes 220, and text that is not a number would
    // give 0.
    for (const auto& c : colunas)
        p.colunas << coluna(QString::fromUtf8(c[0]), QLatin1String(c[1]), QByteArray(c[2]).toInt());
    return p;
}

} // namespace

// The parameters come from a free function because they are needed before the base form exists.
// The table is held by pointer and the module by reference, so both must outlive this form.
TfrmTransportadores_V2::TfrmTransportadores_V2(const Contexto& ctx, TdtmAplicativo& aplicativo, vk::db::Table& tblTransportadores, QWidget* parent)
    : TfrmCadastroPadrao(parametrosTransportadores(ctx, aplicativo, tblTransportadores), parent), m_aplicativo(aplicativo)
{
    setWindowTitle(QStringLiteral("Transportadores"));
    grid->setObjectName(QStringLiteral("gridTransportador"));
}

void TfrmTransportadores_V2::montaRegistro()
{
    vk::ui::RecordPanelBuilder b(vinculos());
    vk::ui::DataBinding::Opcoes maiusculas;
    maiusculas.maiusculas = true;
    auto nomeia = [](QWidget* w, const char* nome) { w->setObjectName(QLatin1String(nome)); };
    auto busca = [this](const char* nome) {
        auto* t = new QToolButton(pnlRegistro);
        t->setObjectName(QLatin1String(nome));
        t->resize(24, 22);
        return t;
    };
    auto* codigo = new QLabel(pnlRegistro);
    nomeia(codigo, "edtCodigo");
    // The key is shown in a label, so the user cannot type over it.
    b.line(pnlRegistro, QString::fromUtf8("Código"), codigo, QStringLiteral("COD_TRA"));
    vinculos().vincula(codigo, QStringLiteral("COD_TRA"));
    edtNome = b.edit(pnlRegistro, QStringLiteral("Nome"), QStringLiteral("NOME_TRA"), 50, maiusculas);
    nomeia(edtNome, "edtNome");
    b.edit(pnlRegistro, QString::fromUtf8("Endereço"), QStringLiteral("END_TRA"), 40, maiusculas);
    b.edit(pnlRegistro, QStringLiteral("Bairro"), QStringLiteral("BAI_TRA"), 30, maiusculas);
    edtCep = b.edit(pnlRegistro, QStringLiteral("Cep"), QStringLiteral("CEP_TRA"), 12);
    nomeia(edtCep, "edtCep");
    edtCidade = b.edit(pnlRegistro, QStringLiteral("Cidade"), QStringLiteral("CID_TRA"), 30, maiusculas);
    btnBuscaCidade = busca("btnBuscaCidade");
    b.beside(edtCidade, btnBuscaCidade);
    edtUF = b.edit(pnlRegistro, QStringLiteral("UF"), QStringLiteral("UF_TRA"), 4, maiusculas);
    b.edit(pnlRegistro, QStringLiteral("Telefones"), QStringLiteral("FONE1_TRA"), 16);
    {
        // The second phone is made by hand because b.edit would give it a row of its own. It is
        // bound to its field here and placed beside the control found under FONE1_TRA, which must
        // already exist.
        auto* e = new QLineEdit(pnlRegistro);
        nomeia(e, "edtFONE2_TRA");
        e->resize(130, 22);
        vinculos().vincula(e, QStringLiteral("FONE2_TRA"));
        b.beside(b.control(QStringLiteral("FONE1_TRA")), e);
    }
    edtCNPJ = b.edit(pnlRegistro, QStringLiteral("CNPJ / CPF"), QStringLiteral("CNPJ_TRA"), 20);
    nomeia(edtCNPJ, "edtCNPJ");
    b.edit(pnlRegistro, QStringLiteral("IE / RG"), QStringLiteral("IE_TRA"), 16, maiusculas);
    b.edit(pnlRegistro, QString::fromUtf8("Placa do veículo"), QStringLiteral("PLA_VEI"), 10, maiusculas);
    b.edit(pnlRegistro, QString::fromUtf8("UF do veículo"), QStringLiteral("UF_VEI"), 4, maiusculas);
    b.edit(pnlRegistro, QStringLiteral("E-mail"), QStringLiteral("EMAIL_TRA"), 40);
    edtPlano = new QLineEdit(pnlRegistro);
    nomeia(edtPlano, "edtPlano");
    edtPlano->setReadOnly(true);
    edtPlano->resize(200, 22);
    b.line(pnlRegistro, QStringLiteral("Plano de contas"), edtPlano, QStringLiteral("COD_CTB"));
    vinculos().vincula(edtPlano, QStringLiteral("COD_CTB"));
    btnBuscaPlano = busca("btnBuscaPlano");
    b.beside(edtPlano, btnBuscaPlano);
    // mostraPlanoContas is read once, here; changing it after the panel is built has no effect.
    // Edit, button and caption are hidden together so that no part of the row is left behind.
    edtPlano->setVisible(mostraPlanoContas);
    btnBuscaPlano->setVisible(mostraPlanoContas);
    if (QLabel* l = b.caption(QStringLiteral("COD_CTB")))
        l->setVisible(mostraPlanoContas);
    b.relayout();
    btnBuscaCidade->show();
    connect(btnBuscaCidade, &QToolButton::clicked, this, &TfrmTransportadores_V2::btnBuscaCidadeClick);
    connect(btnBuscaPlano, &QToolButton::clicked, this, &TfrmTransportadores_V2::btnBuscaPlanoClick);
    edtCNPJ->installEventFilter(this);
    edtCep->installEventFilter(this);
}

void TfrmTransportadores_V2::montaBotoesExtras()
{
    btnSincroniza = new QToolButton(tolBar);
    btnSincroniza->setObjectName(QStringLiteral("btnSincroniza"));
    dialogos()->configuraBotoesSpeed(QStringLiteral("Reload"), QStringLiteral("sincronizar transportador"), btnSincroniza, 7, tolBar, 0);
    btnSincroniza->show();
    connect(btnSincroniza, &QToolButton::clicked, this, &TfrmTransportadores_V2::btnSincronizaClick);
}

QList<QAbstractButton*> TfrmTransportadores_V2::botoesExtras() const
{
    return {btnSincroniza};
}

// Holds one entry for the one button returned by botoesExtras; keep the two lists the same length
// and in the same order.
QStringList TfrmTransportadores_V2::tiposExtras() const
{
    return {QStringLiteral("Editar")};
}

void TfrmTransportadores_V2::depoisDeAtivar()
{
    Tger_uteis& u = *dialogos();
    u.configuraImagemSpeed(btnBuscaCidade, QStringLiteral("ico-search.bmp"), QStringLiteral("Localizar cidade"));
    u.configuraImagemSpeed(btnBuscaPlano, QStringLiteral("ico-search.bmp"), QStringLiteral("Localizar plano de contas"));
    // The name is only the starting search field; one that is already set is kept.
    if (edtPesquisa->dataField().isEmpty())
        edtPesquisa->setDataField(QStringLiteral("NOME_TRA"));
}

// Picks the kind of document from the text itself, then validates it. Unlike the CEP lookup, this
// runs in whatever mode the form is in, and eventFilter ignores the result: the return to the
// field happens through setFocus.
bool TfrmTransportadores_V2::edtCNPJExit()
{
    const QString texto = edtCNPJ->text();
    if (ValidaCpfCnpj(texto, vk::fornecedores::tipoDocumentoTransportador(texto), true))
        return true;
    edtCNPJ->setFocus();
    return false;
}

// The mode is tested here as well as in eventFilter because the method is public and may be called
// directly. The lookup takes UF before city, while escolheCidade takes city before UF; all are
// line edits, so the compiler would not notice a swap.
void TfrmTransportadores_V2::edtCepExit()
{
    if (modo() == 2)
        vk::produto::buscaCepCidade(parametros().contexto, edtCep, edtUF, edtCidade);
}

void TfrmTransportadores_V2::btnBuscaCidadeClick()
{
    vk::produto::escolheCidade(edtCidade, edtUF, edtCep, [this] { return garanteEdicao(); });
}

void TfrmTransportadores_V2::btnBuscaPlanoClick()
{
    vk::produto::escolhePlanoContas(parametros().contexto, QStringLiteral("D"), edtPlano, [this] { return garanteEdicao(); });
}

void TfrmTransportadores_V2::depoisDeGravar(Operacao& op)
{
    vk::db::Table& t = *parametros().tabela;
    // Called for its effect, since the result is dropped; it comes before the writes that follow
    // in this operation.
    op.aplicativo();
    if (biblioteca()) {
        QString nada;
        biblioteca()->AtualizaCepCidade(QStringLiteral("Grava"), t.FieldByName(QStringLiteral("CEP_TRA")).AsString(), nada, false,
                                                t.FieldByName(QStringLiteral("UF_TRA")).AsString(),
                                                t.FieldByName(QStringLiteral("CID_TRA")).AsString());
    }
    // The carrier's payee is kept with the carrier: both are saved, or neither.
    if (TdtmPagar* pagar = parametros().contexto.atual(&Contexto::pagar))
        pagar->CriarCadastro_Contas_Pagar(0, t.FieldByName(QStringLiteral("COD_TRA")).AsInteger(), 0, 0, false);
}

void TfrmTransportadores_V2::btnSincronizaClick()
{
    // With no usable key, zero or less, the click does nothing.
    if (const int codigo = chaveAtual(); codigo > 0)
        vk::produto::sincronizaFavorecido(parametros().contexto, 0, codigo, 0, 0);
}

bool TfrmTransportadores_V2::podeEliminar(int chave)
{
    // Deleting the payee would leave its payables without a creditor.
    return vk::produto::semVinculos(parametros().contexto, vk::fornecedores::vinculosDoTransportador(m_aplicativo, chave));
}

// The carrier's row goes first and its payee second, within the same operation. The key comes in
// as a parameter, so the second step does not depend on the row just deleted.
void TfrmTransportadores_V2::eliminaRegistro(Operacao& op, int chave)
{
    TfrmCadastroPadrao::eliminaRegistro(op, chave);
    op.aplicativo();
    if (TdtmPagar* pagar = parametros().contexto.atual(&Contexto::pagar))
        pagar->DeleteCadastro_Contas_Pagar(0, chave, 0, 0, false);
}

bool TfrmTransportadores_V2::eventFilter(QObject* objeto, QEvent* evento)
{
    // Qt also sends FocusOut when the window is deactivated or a popup opens, so saiuDoCampo is
    // asked about the event first. The event is then passed on to the base form in every case.
    if (evento->type() == QEvent::FocusOut && vk::produto::saiuDoCampo(evento)) {
        if (objeto == edtCNPJ)
            edtCNPJExit();
        else if (objeto == edtCep && modo() == 2)
            edtCepExit();
    }
    return TfrmCadastroPadrao::eventFilter(objeto, evento);
}
