/*
 * Feeds the shared register form with what it needs to keep departments: a parameter block carries
 * the browse query, texts, required field, deletion guard and grid columns, and the panel built
 * here binds its controls to fields of the edit table. Edits go through that bound table, so there
 * is no load or save code here. The overrides step in around the base form's work: defaults on a
 * new record, a normalised sector before writing, and a refilled sector list after activation, a
 * save or a confirmed deletion.
 */
#include "frmMercadorias_Departamentos_V2.h"

#include "core/ger_uteis.h"
#include "data/Operacao.h"
#include "data/dtmAplicativo.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

constexpr auto coluna = &TfrmCadastroPadrao::colunaGrade;

TfrmCadastroPadrao::Parametros parametrosDepartamentos(const Contexto& ctx, TdtmAplicativo& a, vk::db::Table& tabela)
{
    TfrmCadastroPadrao::Parametros p;
    p.chaveForm = QStringLiteral("frmMercadorias_Departamentos_V2");
    p.titulo = QStringLiteral("Cadastro de departamentos");
    p.palavra = QStringLiteral("departamento");
    p.conexao = &a;
    p.contexto = ctx;
    // Set after the whole context is copied; in the other order the copy would overwrite this
    // pointer.
    p.contexto.aplicativo = &a;
    // Only the address is kept, and the handler for closing still uses it, so the table must
    // outlive the form.
    p.tabela = &tabela;
    // In Firebird rdb$db_key is the physical address of a row, not a lasting key; COD_DEP below is
    // the key of the record. The condition (1=1) is true for each row and gives further conditions
    // a where clause to extend.
    p.sqlBrowse = {QStringLiteral("Select d.rdb$db_key chave_linha, d.* From Departamentos d"), QStringLiteral("where (1=1)"),
                   {}, {}, {}, {}, {}, QStringLiteral("order by d.cod_dep")};
    p.campoChave = QStringLiteral("COD_DEP");
    p.primeiroCampo = QStringLiteral("edtNome");
    p.perguntaSalvar = QStringLiteral("Confirma departamento?");
    p.perguntaEliminar = QStringLiteral("Eliminar departamento?");
    p.obrigatorios = {{QStringLiteral("NOM_DEP"), QStringLiteral("Nome do departamento deve ser informado")}};
    // Table and column that point at a department, with the text for a refused deletion.
    p.guardas = {{QStringLiteral("MERCADORIAS"), QStringLiteral("DEP_MER"),
                  QString::fromUtf8("Departamento não podera ser eliminado, pois há vinculos com mercadorias")}};
    p.colunas = {coluna(QString::fromUtf8("Código"), QStringLiteral("COD_DEP"), 60),
                 coluna(QStringLiteral("Departamento"), QStringLiteral("NOM_DEP"), 280),
                 coluna(QStringLiteral("Tipo"), QStringLiteral("TIPO_ITEM"), 220),
                 coluna(QString::fromUtf8("Comissão"), QStringLiteral("COM_DEP"), 80),
                 coluna(QStringLiteral("Setor"), QStringLiteral("NOM_SETOR"), 200)};
    return p;
}

// Shared by the type list and the default of a new record, so that both hold exactly the same
// text.
const QString kTipoRevenda = QStringLiteral("00 - Mercadoria para Revenda");

} // namespace

TfrmMercadorias_Departamentos_V2::TfrmMercadorias_Departamentos_V2(const Contexto& ctx, TdtmAplicativo& aplicativo, vk::db::Table& tblDepartamentosIB,
                                                                   QWidget* parent)
    : TfrmCadastroPadrao(parametrosDepartamentos(ctx, aplicativo, tblDepartamentosIB), parent), m_aplicativo(aplicativo)
{
    setWindowTitle(QStringLiteral("Departamentos"));
    // Other screens read the table in name order.
    connect(this, &QDialog::finished, this, [this] { m_p.tabela->setIndexFieldNames(QStringLiteral("NOM_DEP")); });
}

// Needs btnCancelar and pnlRegistro to exist already. It must run before loadNomeSetor, which uses
// edtNomSetor without a null check.
void TfrmMercadorias_Departamentos_V2::montaRegistro()
{
    btnCancelar->setObjectName(QStringLiteral("btnCancela"));
    auto* l = new QFormLayout(pnlRegistro);
    lblCodigo = new QLabel(pnlRegistro);
    lblCodigo->setObjectName(QStringLiteral("lblCodigo"));
    edtNome = new QLineEdit(pnlRegistro);
    edtNome->setObjectName(QStringLiteral("edtNome"));
    edtNome->setMaximumWidth(380);
    edtBaseC = new QComboBox(pnlRegistro);
    edtBaseC->setObjectName(QStringLiteral("edtBaseC"));
    // The position in the list is not the item code: "10" is at index 10, but "99" is at index 11.
    // Go by the text.
    edtBaseC->addItems({kTipoRevenda, QString::fromUtf8("01 - Matéria_Prima"), QStringLiteral("02 - Embalagem"),
                        QStringLiteral("03 - Produto em Processo"), QStringLiteral("04 - Produto Acabado"),
                        QStringLiteral("05 - Subproduto"), QString::fromUtf8("06 - Produto Intermediário"),
                        QStringLiteral("07 - Material de Uso e Consumo"), QStringLiteral("08 - Ativo Imobilizado"),
                        QString::fromUtf8("09 - Serviços"), QStringLiteral("10 - Outros Insumos"), QStringLiteral("99 - Outras")});
    // Filling an empty combo box selects its first entry; this leaves the type blank until a
    // record supplies one.
    edtBaseC->setCurrentIndex(-1);
    edtBaseC->setMaximumWidth(320);
    edtComissao = new QLineEdit(pnlRegistro);
    edtComissao->setObjectName(QStringLiteral("edtComissao"));
    edtComissao->setMaximumWidth(110);
    edtNomSetor = new QComboBox(pnlRegistro);
    edtNomSetor->setObjectName(QStringLiteral("edtNomSetor"));
    // Editable, so a sector that no department uses yet can be typed in.
    edtNomSetor->setEditable(true);
    edtNomSetor->setMaximumWidth(320);
    l->addRow(QString::fromUtf8("Código"), lblCodigo);
    l->addRow(QStringLiteral("Departamento"), edtNome);
    l->addRow(QStringLiteral("Tipo do item"), edtBaseC);
    l->addRow(QString::fromUtf8("Comissão                        %"), edtComissao);
    l->addRow(QStringLiteral("Setor"), edtNomSetor);
    vinculos().vincula(lblCodigo, QStringLiteral("COD_DEP"));
    vinculos().vincula(edtNome, QStringLiteral("NOM_DEP"), true);
    vinculos().vincula(edtBaseC, QStringLiteral("TIPO_ITEM"));
    vinculos().vincula(edtComissao, QStringLiteral("COM_DEP"));
    vinculos().vincula(edtNomSetor, QStringLiteral("NOM_SETOR"), true);
}

void TfrmMercadorias_Departamentos_V2::aoIncluir()
{
    // Defaults go into the table's fields, not the controls, as the controls are bound to them.
    m_p.tabela->FieldByName(QStringLiteral("TIPO_ITEM")).setValue(kTipoRevenda);
    m_p.tabela->FieldByName(QStringLiteral("COM_DEP")).setValue(0);
}

void TfrmMercadorias_Departamentos_V2::loadNomeSetor()
{
    // Clearing an editable combo box also wipes its text, so the current sector is kept here and
    // put back at the end.
    const QString atual = edtNomSetor->currentText();
    edtNomSetor->clear();
    vk::db::Query q(m_aplicativo.mainDb);
    q.setSql(QStringLiteral("Select Distinct nom_setor from departamentos order by nom_setor"));
    for (q.Open(); !q.Eof(); q.Next()) {
        const QString setor = q.Fields(0).AsString().trimmed();
        if (!setor.isEmpty())
            edtNomSetor->addItem(setor);
    }
    edtNomSetor->setCurrentText(atual);
}

void TfrmMercadorias_Departamentos_V2::antesDeGravar(Operacao&)
{
    // Sectors are typed in upper case, so one sector is never offered twice.
    vk::db::Field setor = m_p.tabela->FieldByName(QStringLiteral("NOM_SETOR"));
    // For example, " bebidas " is stored as "BEBIDAS".
    setor.setValue(setor.AsString().trimmed().toUpper());
}

void TfrmMercadorias_Departamentos_V2::depoisDeAtivar()
{
    loadNomeSetor();
}

void TfrmMercadorias_Departamentos_V2::depoisDeSalvar(int)
{
    // A save can bring in a new sector or drop the last use of an old one.
    loadNomeSetor();
}

void TfrmMercadorias_Departamentos_V2::eliminaRegistro(Operacao& op, int chave)
{
    TfrmCadastroPadrao::eliminaRegistro(op, chave);
    // The refill waits for the confirmation, so an undone deletion does not change the list. It is
    // registered after the base call, and the form must still exist when it runs.
    op.aoConfirmar([this] { loadNomeSetor(); });
}
