/*
 * Edits the invoice texts through the shared register form, with one memo as the whole editor.
 * parametrosHistoricos hands the base class the table, the browse query and the texts of its
 * questions, and montaRegistro ties memohis to HIS_NOTA. Just before a record is stored,
 * antesDeGravar derives OBS1 to OBS8 from HIS_NOTA, so the short columns, two of which the grid
 * shows, follow the full text.
 */
#include "frmHistoricos_v2.h"

#include "registers/common/BarraCadastro.h"
#include "data/dtmAplicativo.h"
#include "platform/db/Table.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

constexpr int kLinhas = 8;
constexpr int kLargura = 50;

constexpr auto coluna = &TfrmCadastroPadrao::colunaGrade;

TfrmCadastroPadrao::Parametros parametrosHistoricos(const Contexto& ctx, TdtmAplicativo& aplicativo, vk::db::Table& tabela)
{
    TfrmCadastroPadrao::Parametros p;
    p.chaveForm = QStringLiteral("frmHistoricos_v2");
    p.titulo = QString::fromUtf8("Cadastro de históricos de nota fiscal");
    p.palavra = QString::fromUtf8("histórico");
    p.conexao = &aplicativo;
    p.contexto = ctx;
    p.contexto.aplicativo = &aplicativo;
    p.tabela = &tabela;
    p.sqlBrowse = {QStringLiteral("Select h.*, h.rdb$db_key chave_linha From HISTORICOS h"), QStringLiteral("where (1=1)"),
                   {}, {}, {}, {}, {}, QStringLiteral("order by  h.obs1")};
    p.campoChave = QStringLiteral("COD_HIS");
    p.primeiroCampo = QStringLiteral("memohis");
    p.perguntaSalvar = QStringLiteral("Confirma historico?");
    p.perguntaEliminar = QString::fromUtf8("Eliminar histórico?");
    p.colunas = {coluna(QString::fromUtf8("Descrição 1"), QStringLiteral("OBS1"), 380),
                 coluna(QString::fromUtf8("Descrição 2"), QStringLiteral("OBS2"), 380)};
    return p;
}

} // namespace

TfrmHistoricos_v2::TfrmHistoricos_v2(const Contexto& ctx, TdtmAplicativo& aplicativo, vk::db::Table& tblHistoricos, QWidget* parent)
    : TfrmCadastroPadrao(parametrosHistoricos(ctx, aplicativo, tblHistoricos), parent)
{
}

// The result has eight entries whatever the text, so antesDeGravar can index it without a check.
// "A\r\nB" gives "A", "B" and six empty strings; a ninth line is dropped here.
QStringList TfrmHistoricos_v2::linhasDoHistorico(const QString& texto)
{
    // "\r\n" has to come first in the pattern: otherwise a Windows line break would count as two
    // and leave an empty line in between.
    const QStringList linhas = texto.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    QStringList obs;
    for (int i = 0; i < kLinhas; ++i)
        obs << (i < linhas.size() ? linhas[i].left(kLargura) : QString());
    return obs;
}

void TfrmHistoricos_v2::montaRegistro()
{
    auto* l = new QVBoxLayout(pnlRegistro);
    l->addWidget(new QLabel(QString::fromUtf8("Históricos"), pnlRegistro));
    memohis = new QPlainTextEdit(pnlRegistro);
    memohis->setObjectName(QStringLiteral("memohis"));
    l->addWidget(memohis);
    vinculos().vincula(memohis, QStringLiteral("HIS_NOTA"));
}

void TfrmHistoricos_v2::depoisDeAtivar()
{
    vk::produto::escondePesquisaRapida(tolBar);
}

void TfrmHistoricos_v2::antesDeGravar(Operacao&)
{
    vk::db::Table& t = *m_p.tabela;
    // Reads the field and not memohis, so the typed text must already be in the record at this
    // point.
    const QStringList obs = linhasDoHistorico(t.FieldByName(QStringLiteral("HIS_NOTA")).AsString());
    // All eight fields are written each time, so shortening a text also clears the lines it no
    // longer has.
    for (int i = 0; i < kLinhas; ++i)
        t.FieldByName(QStringLiteral("OBS%1").arg(i + 1)).setValue(obs[i]);
}

void TfrmHistoricos_v2::btnVoltarClick()
{
    reject(); // leaves with Cancel, after the question of a pending edit
}
