/*
 * Edits the MECANICO rows on top of the shared register form. A parameter block built before the
 * form exists gives the base its query, key rule, required fields and grid columns; the overrides
 * then add the record panel, one toolbar button and the defaults of a new row. montaRegistro
 * creates the edits that the searches, the CEP lookup and the icon setup use later, so it has to
 * run before them. Saving and deleting continue into the payables module inside the caller's
 * operation, with the employee code as the link between the two records.
 */
#include "frmMecanicos_v2.h"

#include "registers/common/CamposCadastro.h"
#include "registers/people/rules/FornecedoresRegras.h"

#include "core/negocio/frmFuncoesAplicativo.h"
#include "core/ger_uteis.h"
#include "data/Operacao.h"
#include "data/dtmAplicativo.h"
#include "data/dtmPagar.h"
#include "platform/db/Table.h"
#include "platform/ui/DBSearchEdit.h"
#include "platform/ui/RecordPanelBuilder.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

namespace {

constexpr auto coluna = &TfrmCadastroPadrao::colunaGrade;

// Called from the constructor's initializer list, so it is a free function that gets everything by
// argument. The table is held by address and read again through parametros(), so it has to outlive
// the form.
TfrmCadastroPadrao::Parametros parametrosFuncionarios(const Contexto& ctx, TdtmAplicativo& a, vk::db::Table& tabela)
{
    TfrmCadastroPadrao::Parametros p;
    p.chaveForm = QStringLiteral("frmFuncionario");
    p.titulo = QString::fromUtf8("Cadastro de funcionários");
    p.palavra = QString::fromUtf8("funcionário");
    p.conexao = &a;
    // The context is copied and its aplicativo then replaced, so the connection and the context
    // name the same module whatever ctx carried.
    p.contexto = ctx;
    p.contexto.aplicativo = &a;
    p.tabela = &tabela;
    // The where part is true for every row, so the list starts with all staff, whatever their
    // MECANICO flag. rdb$db_key is Firebird's own row locator; the alias gives it a usable column
    // name.
    p.sqlBrowse = {QStringLiteral("Select m.rdb$db_key chave_linha, m.* From MECANICO m"), QStringLiteral("where (1=1)"), {}, {}, {}, {}, {},
                   QStringLiteral("order by  m.nom_mec")};
    p.campoChave = QStringLiteral("COD_MEC");
    p.origemChave = TfrmCadastroPadrao::OrigemChave::MaximoMaisUm;
    // An object name, not a field: it has to stay equal to the name montaRegistro gives the edit.
    p.primeiroCampo = QStringLiteral("edtNome");
    p.perguntaSalvar = QString::fromUtf8("Confirma funcionário?");
    p.perguntaEliminar = QString::fromUtf8("Eliminar funcionário ?");
    p.obrigatorios = {{QStringLiteral("NOM_MEC"), QString::fromUtf8("Nome do funcionário deve ser informado.")},
                      {QStringLiteral("CID_FUN"), QString::fromUtf8("Cidade do funcionário deve ser informada.")}};
    // Title, field and width, all as text: "60" becomes 60 through toInt, while a width that is
    // not a number would become 0. Titles hold accents and need fromUtf8; field names are plain
    // ASCII.
    const char* const colunas[][3] = {
        {"Código", "COD_MEC", "60"},   {"Nome", "NOM_MEC", "220"},       {"Endereço", "END_FUN", "200"}, {"Bairro", "BAI_FUN", "120"},
        {"Cidade", "CID_FUN", "140"},  {"Estado", "UF_FUN", "50"},       {"CEP", "CEP_FUN", "80"},       {"CPF", "CPF_FUN", "110"},
        {"Identidade", "RG_FUN", "100"}, {"Fone", "FONE1_FUN", "100"},   {"Fone 2", "FONE2_FUN", "100"}, {"Celular", "CEL_FUN", "100"},
        {"Cargo", "CARGO", "140"},     {"Salário", "SAL_FUN", "90"},     {"Comissão", "COM_MEC", "80"}};
    for (const auto& c : colunas)
        p.colunas << coluna(QString::fromUtf8(c[0]), QLatin1String(c[1]), QByteArray(c[2]).toInt());
    return p;
}

} // namespace

// No panel is built here; montaRegistro reads mostraPlanoContas later, which leaves the caller
// time to change it after construction. m_aplicativo is a reference, so the module has to outlive
// the form.
TfrmMecanicos_v2::TfrmMecanicos_v2(const Contexto& ctx, TdtmAplicativo& aplicativo, vk::db::Table& tblMecanico, QWidget* parent)
    : TfrmCadastroPadrao(parametrosFuncionarios(ctx, aplicativo, tblMecanico), parent), m_aplicativo(aplicativo)
{
    setWindowTitle(QString::fromUtf8("Funcionários"));
    grid->setObjectName(QStringLiteral("gridFuncionario"));
}

// Builds two frames side by side, each with its own builder, both binding into the same
// vinculos(). The controls are added first and laid out at the end.
void TfrmMecanicos_v2::montaRegistro()
{
    vinculos().setFormato(formatoNumeros());
    vk::ui::RecordPanelBuilder b(vinculos());
    // The second column fits beside the first within the client area of a 1366 screen (1122).
    vk::ui::RecordPanelBuilder::Layout estreito;
    // Controls of the right column start 140 pixels into a frame placed at 632, so at 772 in the
    // panel.
    estreito.controlLeft = 140;
    vk::ui::RecordPanelBuilder bd(vinculos(), estreito);
    vk::ui::DataBinding::Opcoes maiusculas;
    maiusculas.maiusculas = true;
    auto* esq = new QFrame(pnlRegistro);
    esq->setGeometry(0, 0, 640, 640);
    auto* dir = new QFrame(pnlRegistro);
    // Ends at 632 + 470 = 1102, inside the 1122 available. It covers the last 8 pixels of the left
    // frame, so controls there should end before 632.
    dir->setGeometry(632, 0, 470, 640);
    auto nomeia = [](QWidget* w, const char* nome) { w->setObjectName(QLatin1String(nome)); };
    auto busca = [](QWidget* pai, const char* nome) {
        auto* t = new QToolButton(pai);
        t->setObjectName(QLatin1String(nome));
        t->resize(24, 22);
        return t;
    };

    auto* codigo = new QLabel(esq);
    nomeia(codigo, "edtCodigo");
    // A control made by hand takes two calls: line places it with its caption, vincula ties it to
    // the field. The code is a label, so it cannot be typed over.
    b.line(esq, QString::fromUtf8("Código"), codigo, QStringLiteral("COD_MEC"));
    vinculos().vincula(codigo, QStringLiteral("COD_MEC"));
    edtNome = b.edit(esq, QString::fromUtf8("Nome do funcionário"), QStringLiteral("NOM_MEC"), 50, maiusculas);
    nomeia(edtNome, "edtNome");
    b.edit(esq, QString::fromUtf8("Endereço"), QStringLiteral("END_FUN"), 50, maiusculas);
    b.edit(esq, QStringLiteral("Bairro"), QStringLiteral("BAI_FUN"), 30, maiusculas);
    edtCep = b.edit(esq, QStringLiteral("CEP"), QStringLiteral("CEP_FUN"), 12);
    nomeia(edtCep, "edtCep");
    edtCidade = b.edit(esq, QStringLiteral("Cidade"), QStringLiteral("CID_FUN"), 30, maiusculas);
    btnBuscaCidade = busca(esq, "btnBuscaCidade");
    b.beside(edtCidade, btnBuscaCidade);
    edtUF = b.edit(esq, QStringLiteral("UF"), QStringLiteral("UF_FUN"), 4, maiusculas);
    b.edit(esq, QStringLiteral("CPF"), QStringLiteral("CPF_FUN"), 18);
    b.edit(esq, QStringLiteral("RG"), QStringLiteral("RG_FUN"), 16, maiusculas);
    b.edit(esq, QStringLiteral("Telefone"), QStringLiteral("FONE1_FUN"), 16);
    {
        // The second phone has no caption or line of its own. It is placed next to the first,
        // which is found by field name, so FONE1_FUN must already have been added.
        auto* e = new QLineEdit(esq);
        nomeia(e, "edtFONE2_FUN");
        e->resize(130, 22);
        vinculos().vincula(e, QStringLiteral("FONE2_FUN"));
        b.beside(b.control(QStringLiteral("FONE1_FUN")), e);
    }
    b.edit(esq, QStringLiteral("Celular"), QStringLiteral("CEL_FUN"), 16);
    b.edit(esq, QStringLiteral("Cargo"), QStringLiteral("CARGO"), 40, maiusculas);
    b.edit(esq, QString::fromUtf8("Comissão"), QStringLiteral("COM_MEC"), 10);
    b.edit(esq, QString::fromUtf8("Salário"), QStringLiteral("SAL_FUN"), 14);
    auto* lanca = new QCheckBox(QString::fromUtf8("Lançar valor para contas a pagar no início de mês"), esq);
    nomeia(lanca, "chkLancVlr");
    lanca->resize(400, 22);
    // The caption is empty because the check box carries its own text.
    b.line(esq, QString(), lanca, QStringLiteral("LANC_VLR"));
    vinculos().vincula(lanca, QStringLiteral("LANC_VLR"));
    auto* os = new QCheckBox(QString::fromUtf8("Mostrar cadastro para ordem de serviço"), esq);
    nomeia(os, "chkMecanico");
    os->resize(400, 22);
    b.line(esq, QString(), os, QStringLiteral("MECANICO"));
    vinculos().vincula(os, QStringLiteral("MECANICO"));
    edtPlano = new QLineEdit(esq);
    nomeia(edtPlano, "edtPlano");
    // Read-only, so the account comes from the search button instead of being typed.
    edtPlano->setReadOnly(true);
    edtPlano->resize(200, 22);
    b.line(esq, QStringLiteral("Plano de contas"), edtPlano, QStringLiteral("COD_CTB"));
    vinculos().vincula(edtPlano, QStringLiteral("COD_CTB"));
    btnBuscaPlano = busca(esq, "btnBuscaPlano");
    b.beside(edtPlano, btnBuscaPlano);
    // Edit, button and caption are shown or hidden together. The flag is read just this once:
    // changing it after the panel is built has no effect.
    edtPlano->setVisible(mostraPlanoContas);
    btnBuscaPlano->setVisible(mostraPlanoContas);
    if (QLabel* l = b.caption(QStringLiteral("COD_CTB")))
        l->setVisible(mostraPlanoContas);

    const std::pair<const char*, const char*> datas[] = {
        {"Nascimento", "DATA_NASC"},       {"Data de admissão", "DATA_ADM"},   {"Exame admissional", "EXAME_ADN"},
        {"Avaliação médica", "AVAL_MED"}, {"Próxima avaliação", "PROX_AVAL"}, {"Exame demissional", "EXAME_DEM"},
        {"Rescisão", "DATA_RESC"}};
    for (const auto& [legenda, campo] : datas)
        bd.date(dir, QString::fromUtf8(legenda), QLatin1String(campo));
    bd.edit(dir, QStringLiteral("Estado civil"), QStringLiteral("ESTADO_CIVIL"), 30, maiusculas);
    bd.edit(dir, QString::fromUtf8("Nome do cônjuge"), QStringLiteral("CONJUGE"), 40, maiusculas);
    bd.edit(dir, QString::fromUtf8("Grau de instrução"), QStringLiteral("GRAU"), 30, maiusculas);
    bd.edit(dir, QString::fromUtf8("Formação"), QStringLiteral("FORMACAO"), 30, maiusculas);
    bd.edit(dir, QStringLiteral("Banco"), QStringLiteral("BANCO"), 30, maiusculas);
    bd.edit(dir, QString::fromUtf8("Agência"), QStringLiteral("AGENCIA"), 20, maiusculas);
    bd.edit(dir, QStringLiteral("Conta"), QStringLiteral("CONTA"), 20, maiusculas);
    // With controls starting at 140, a width of 320 ends at 460, within the frame's 470.
    auto* obs = bd.memo(dir, QString::fromUtf8("Observações"), QStringLiteral("OBS_GERAL"), 320, 120);
    nomeia(obs, "edtObs");
    b.relayout();
    bd.relayout();
    // Qt keeps a child added to an already visible parent hidden until it is shown. Showing a
    // frame brings up its children except those hidden explicitly, so the account controls stay
    // hidden when mostraPlanoContas is false.
    esq->show();
    dir->show();
    btnBuscaCidade->show();
    connect(btnBuscaCidade, &QToolButton::clicked, this, &TfrmMecanicos_v2::btnBuscaCidadeClick);
    connect(btnBuscaPlano, &QToolButton::clicked, this, &TfrmMecanicos_v2::btnBuscaPlanoClick);
    // The filter is what turns leaving this edit into a call of edtCepExit.
    edtCep->installEventFilter(this);
}

void TfrmMecanicos_v2::montaBotoesExtras()
{
    btnSincroniza = new QToolButton(tolBar);
    btnSincroniza->setObjectName(QStringLiteral("btnSincroniza"));
    dialogos()->configuraBotoesSpeed(QStringLiteral("Reload"), QString::fromUtf8("sincronizar funcionário"), btnSincroniza, 7, tolBar, 0);
    btnSincroniza->show();
    connect(btnSincroniza, &QToolButton::clicked, this, &TfrmMecanicos_v2::btnSincronizaClick);
}

// Returns the pointer montaBotoesExtras sets; before that it is null.
QList<QAbstractButton*> TfrmMecanicos_v2::botoesExtras() const
{
    return {btnSincroniza};
}

// One entry for the one button in botoesExtras; keep both lists the same length and order.
QStringList TfrmMecanicos_v2::tiposExtras() const
{
    return {QStringLiteral("Editar")};
}

// Sets the icons of buttons montaRegistro created. The search field gets its default only while
// empty, so a field already chosen survives.
void TfrmMecanicos_v2::depoisDeAtivar()
{
    Tger_uteis& u = *dialogos();
    u.configuraImagemSpeed(btnBuscaCidade, QStringLiteral("ico-search.bmp"), QStringLiteral("Localizar cidade"));
    u.configuraImagemSpeed(btnBuscaPlano, QStringLiteral("ico-search.bmp"), QStringLiteral("Localizar plano de contas"));
    if (edtPesquisa->dataField().isEmpty())
        edtPesquisa->setDataField(QStringLiteral("NOM_MEC"));
}

// Flags start as the text "F" and amounts as 0 instead of null. Name and city are left unset, so
// the required-field messages still apply to a new row.
void TfrmMecanicos_v2::aoIncluir()
{
    vk::db::Table& t = *parametros().tabela;
    auto poe = [&t](const char* campo, const QVariant& v) { t.FieldByName(QLatin1String(campo)).setValue(v); };
    poe("COM_MEC", 0);
    poe("SAL_FUN", 0);
    poe("MECANICO", QStringLiteral("F"));
    poe("LANC_VLR", QStringLiteral("F"));
    poe("CPF_FUN", QStringLiteral("000.000.000-00"));
    poe("CEP_FUN", QStringLiteral("00.000-000"));
}

// Outside modo 2 nothing is looked up, so merely passing through the edit leaves city and UF
// alone. The test is repeated here because the method is public and can be called without the
// event filter.
void TfrmMecanicos_v2::edtCepExit()
{
    if (modo() == 2)
        vk::produto::buscaCepCidade(parametros().contexto, edtCep, edtUF, edtCidade);
}

// garanteEdicao is handed over as a callback, not called first, so opening the search does not by
// itself start an edit.
void TfrmMecanicos_v2::btnBuscaCidadeClick()
{
    vk::produto::escolheCidade(edtCidade, edtUF, edtCep, [this] { return garanteEdicao(); });
}

void TfrmMecanicos_v2::btnBuscaPlanoClick()
{
    vk::produto::escolhePlanoContas(parametros().contexto, QStringLiteral("D"), edtPlano, [this] { return garanteEdicao(); });
}

// Works on the values of the table row just saved. The payee call takes the employee code in its
// fourth place, with zeros in the other three; the CEP and payee steps are each skipped when their
// module is absent.
void TfrmMecanicos_v2::depoisDeGravar(Operacao& op)
{
    vk::db::Table& t = *parametros().tabela;
    // The result is unused: the call is made for its effect on op, and comes ahead of the payee
    // work here as in eliminaRegistro.
    op.aplicativo();
    if (biblioteca()) {
        // Only fills an argument; whatever it holds afterwards is not read.
        QString nada;
        biblioteca()->AtualizaCepCidade(QStringLiteral("Grava"), t.FieldByName(QStringLiteral("CEP_FUN")).AsString(), nada, false,
                                                t.FieldByName(QStringLiteral("UF_FUN")).AsString(),
                                                t.FieldByName(QStringLiteral("CID_FUN")).AsString());
    }
    // The employee's payee is kept with the employee: both are saved, or neither.
    if (TdtmPagar* pagar = parametros().contexto.atual(&Contexto::pagar))
        pagar->CriarCadastro_Contas_Pagar(0, 0, 0, t.FieldByName(QStringLiteral("COD_MEC")).AsInteger(), false);
}

// Without a current row the key is not above 0 and nothing happens. Otherwise the code goes in the
// same fourth place as on saving.
void TfrmMecanicos_v2::btnSincronizaClick()
{
    if (const int codigo = chaveAtual(); codigo > 0)
        vk::produto::sincronizaFavorecido(parametros().contexto, 0, 0, 0, codigo);
}

// Collects the links for this key and allows deletion only if semVinculos finds none in use.
bool TfrmMecanicos_v2::podeEliminar(int chave)
{
    return vk::produto::semVinculos(parametros().contexto, vk::fornecedores::vinculosDoFuncionario(m_aplicativo, chave));
}

// The base removes the employee first, then the payee goes under the same operation. The key comes
// from the argument, so the payee step does not depend on the deleted row.
void TfrmMecanicos_v2::eliminaRegistro(Operacao& op, int chave)
{
    TfrmCadastroPadrao::eliminaRegistro(op, chave);
    op.aplicativo();
    if (TdtmPagar* pagar = parametros().contexto.atual(&Contexto::pagar))
        pagar->DeleteCadastro_Contas_Pagar(0, 0, 0, chave, false);
}

// The type is tested first, so saiuDoCampo sees only focus-out events. The event goes on to the
// base in every case, even after a lookup.
bool TfrmMecanicos_v2::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::FocusOut && objeto == edtCep && modo() == 2 && vk::produto::saiuDoCampo(evento))
        edtCepExit();
    return TfrmCadastroPadrao::eventFilter(objeto, evento);
}
