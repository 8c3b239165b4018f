#include "frmReceituarioTecnicos_V2.h"

#include "registers/common/CamposCadastro.h"

#include <base/frmfuncvkq.h>
#include <core/negocio/frmFuncoesAplicativo.h>
#include <core/ger_uteis.h>
#include <data/ChavesCadastro.h>
#include <data/Operacao.h>
#include <data/dtmAplicativo.h>
#include <platform/db/Query.h>
#include <platform/db/Table.h>
#include <platform/ui/DBSearchEdit.h>
#include <platform/ui/RadioGroup.h>
#include <platform/ui/RecordPanelBuilder.h>

#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QToolButton>

namespace {

constexpr auto coluna = &TfrmCadastroPadrao::colunaGrade;

TfrmCadastroPadrao::Parametros parametrosTecnicos(const Contexto& ctx, vk::db::Table& tabela)
{
    TfrmCadastroPadrao::Parametros p;
    p.chaveForm = QStringLiteral("frmReceituarioTecnicos");
    p.titulo = QStringLiteral("Cadastro de técnico agricola");
    p.palavra = QStringLiteral("técnico agricola");
    p.conexao = &ctx.modAplicativo();
    p.contexto = ctx;
    p.tabela = &tabela;
    p.sqlBrowse = {QStringLiteral("Select t.rdb$db_key chave_linha, t.* From TECNICOAGRICOLA t"), QStringLiteral("where (1=1)"), {}, {}, {}, {}, {},
                   QStringLiteral("order by t.nom_tec")};
    p.campoChave = QStringLiteral("COD_TEC");
    // The code stays 0 until the first save, which takes the generator's next free value.
    p.origemChave = TfrmCadastroPadrao::OrigemChave::MaximoMaisUm;
    p.gerador = QStringLiteral("GERA_CODIGO_TECNICO");
    p.primeiroCampo = QStringLiteral("edtNome");
    p.perguntaEliminar = QStringLiteral("Eliminar técnico ?");
    p.obrigatorios = {{QStringLiteral("NOM_TEC"), QString::fromUtf8("Nome não informado")},
                      {QStringLiteral("END_TEC"), QString::fromUtf8("Endereço não informado")},
                      {QStringLiteral("CID_TEC"), QString::fromUtf8("Cidade não informada")},
                      {QStringLiteral("CEP_TEC"), QString::fromUtf8("CEP não informado")},
                      {QStringLiteral("CPF_TEC"), QString::fromUtf8("CPF não informado")}};
    const char* const colunas[][3] = {{"Código", "COD_TEC", "60"}, {"Nome", "NOM_TEC", "220"}, {"Endereço", "END_TEC", "200"},
                                      {"Bairro", "BAI_TEC", "120"}, {"Cidade", "CID_TEC", "140"}, {"UF", "UF_TEC", "40"},
                                      {"CEP", "CEP_TEC", "80"},     {"CPF", "CPF_TEC", "110"},    {"CREA", "CREA_TEC", "110"},
                                      {"RG", "RG_TEC", "100"}};
    for (const auto& c : colunas) p.colunas << coluna(QString::fromUtf8(c[0]), QLatin1String(c[1]), QByteArray(c[2]).toInt());
    return p;
}

} // namespace

TfrmReceituarioTecnicos_V2::TfrmReceituarioTecnicos_V2(const Contexto& ctx, vk::db::Table& tabela, QWidget* parent)
    : TfrmCadastroPadrao(parametrosTecnicos(ctx, tabela), parent)
{
    setObjectName(QStringLiteral("frmReceituarioTecnicos_V2"));
    setWindowTitle(QString::fromUtf8("Técnicos agrícolas"));
    grid->setObjectName(QStringLiteral("gridTecnicos"));
}

void TfrmReceituarioTecnicos_V2::montaRegistro()
{
    vinculos().setFormato(formatoNumeros());
    vk::ui::RecordPanelBuilder b(vinculos());
    vk::ui::DataBinding::Opcoes maiusculas;
    maiusculas.maiusculas = true;
    auto* esq = new QFrame(pnlRegistro);
    esq->setGeometry(0, 0, 700, 420);
    auto nomeia = [](QWidget* w, const char* nome) { w->setObjectName(QLatin1String(nome)); };

    auto* codigo = new QLabel(esq);
    nomeia(codigo, "edtCodigo");
    b.line(esq, QString::fromUtf8("Código"), codigo, QStringLiteral("COD_TEC"));
    vinculos().vincula(codigo, QStringLiteral("COD_TEC"));
    edtTipProf = new vk::ui::RadioGroup(QString(), esq);
    nomeia(edtTipProf, "edtTipProf");
    edtTipProf->setItens({{QStringLiteral("Engenheiro Agronomo"), QStringLiteral("E")},
                          {QStringLiteral("Tecnico Agricola"), QStringLiteral("T")},
                          {QStringLiteral("Responsavel Tecnico"), QStringLiteral("R")}},
                         3);
    edtTipProf->setFlat(true);
    if (edtTipProf->layout()) edtTipProf->layout()->setContentsMargins(2, 0, 2, 0);
    edtTipProf->resize(480, 22);
    b.line(esq, QStringLiteral("Tipo de profissinal"), edtTipProf, QStringLiteral("TIP_PROF"));
    vinculos().vincula(edtTipProf, QStringLiteral("TIP_PROF"));
    edtNome = b.edit(esq, QStringLiteral("Nome"), QStringLiteral("NOM_TEC"), 50, maiusculas);
    nomeia(edtNome, "edtNome");
    b.edit(esq, QString::fromUtf8("Endereço"), QStringLiteral("END_TEC"), 40, maiusculas);
    b.edit(esq, QStringLiteral("Bairro"), QStringLiteral("BAI_TEC"), 30, maiusculas);
    edtCep = b.edit(esq, QStringLiteral("CEP"), QStringLiteral("CEP_TEC"), 12);
    nomeia(edtCep, "edtCep");
    edtCidade = b.edit(esq, QStringLiteral("Cidade"), QStringLiteral("CID_TEC"), 30, maiusculas);
    nomeia(edtCidade, "edtCidade");
    btnBuscaCidade = new QToolButton(esq);
    nomeia(btnBuscaCidade, "btnBuscaCidade");
    btnBuscaCidade->resize(24, 22);
    b.beside(edtCidade, btnBuscaCidade);
    edtUF = b.edit(esq, QStringLiteral("UF"), QStringLiteral("UF_TEC"), 4, maiusculas);
    nomeia(edtUF, "edtUF");
    edtCpf = b.edit(esq, QStringLiteral("CPF"), QStringLiteral("CPF_TEC"), 16);
    nomeia(edtCpf, "edtCpf");
    b.edit(esq, QStringLiteral("CREA"), QStringLiteral("CREA_TEC"), 20, maiusculas);
    b.edit(esq, QStringLiteral("RG"), QStringLiteral("RG_TEC"), 15, maiusculas);
    b.relayout();
    esq->show();
    btnBuscaCidade->show();
    connect(btnBuscaCidade, &QToolButton::clicked, this, &TfrmReceituarioTecnicos_V2::btnBuscaCidadeClick);
    edtCep->installEventFilter(this);
    edtCpf->installEventFilter(this);
}

void TfrmReceituarioTecnicos_V2::aoIncluir()
{
    parametros().tabela->FieldByName(QStringLiteral("TIP_PROF")).setValue(QStringLiteral("E"));
    parametros().tabela->FieldByName(QStringLiteral("COD_TEC")).setValue(0);
}

void TfrmReceituarioTecnicos_V2::antesDeGravar(Operacao& op)
{
    vk::db::Table& t = *parametros().tabela;
    if (t.FieldByName(QStringLiteral("COD_TEC")).AsInteger() == 0)
        t.FieldByName(QStringLiteral("COD_TEC"))
            .setValue(vk::dados::proximaChaveLivre(op.aplicativo(), parametros().gerador, QStringLiteral("TECNICOAGRICOLA"), QStringLiteral("COD_TEC")));
}

void TfrmReceituarioTecnicos_V2::depoisDeAtivar()
{
    dialogos()->configuraImagemSpeed(btnBuscaCidade, QStringLiteral("ico-search.bmp"), QStringLiteral("Localizar cidade"));
    if (edtPesquisa->dataField().isEmpty()) edtPesquisa->setDataField(QStringLiteral("NOM_TEC"));
}

void TfrmReceituarioTecnicos_V2::edtCepExit()
{
    // Only while the row is being inserted or edited; the look-up's answer is taken whole, an
    // empty one included.
    if (modo() != 2) return;
    TfrmFuncoesAplicativo* funcoes = parametros().contexto.funcoesEmUso();
    if (!funcoes) return;
    if (const QString digitos = SoNumeros(edtCep->text()); digitos.size() == 8)
        edtCep->setText(FormataMascara(digitos, QStringLiteral("CEP")));
    QString resposta;
    funcoes->AtualizaCepCidade(QStringLiteral("Busca"), edtCep->text(), resposta, true, edtUF->text(), edtCidade->text());
    edtUF->setText(resposta.left(2));
    edtCidade->setText(resposta.mid(3, 40));
}

bool TfrmReceituarioTecnicos_V2::edtCNPJExit()
{
    // An empty CPF passes here: the required-field check tells it at the save.
    return vk::produto::confereCpf(edtCpf);
}

void TfrmReceituarioTecnicos_V2::btnBuscaCidadeClick()
{
    vk::produto::escolheCidade(edtCidade, edtUF, edtCep, [this] { return garanteEdicao(); });
}

bool TfrmReceituarioTecnicos_V2::podeEliminar(int chave)
{
    vk::db::Query q(parametros().conexao->mainDb, &parametros().conexao->mainTx);
    q.setSql(QStringLiteral("SELECT FIRST 1 1 FROM RECEITA WHERE COD_TEC = :c"));
    q.setParam(QStringLiteral("c"), chave);
    q.Open();
    const bool usado = !q.Eof();
    q.Close();
    return vk::produto::semVinculos(parametros().contexto, usado ? QStringList{QStringLiteral("técnico vinculado a receita")} : QStringList{});
}

bool TfrmReceituarioTecnicos_V2::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::FocusOut && vk::produto::saiuDoCampo(evento)) {
        if (objeto == edtCep) edtCepExit();
        else if (objeto == edtCpf && modo() == 2) edtCNPJExit();
    }
    return TfrmCadastroPadrao::eventFilter(objeto, evento);
}
