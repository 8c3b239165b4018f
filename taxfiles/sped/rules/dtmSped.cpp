#include "dtmSped.h"

#include <base/frmfuncvkq.h>
#include <data/Aviso.h>
#include <data/dtmGerencia.h>
#include <data/dtmNFE.h>
#include <platform/db/DbError.h>

#include <QRegularExpression>

TdtmSped* dtmSped = nullptr;

TdtmSped::TdtmSped(TdtmNFE& nfe)
    : qryprocesso(nfe.dtbNFE, &nfe.ibtNFE),
      qrySelect1(nfe.dtbNFE, &nfe.ibtNFE),
      qrySelect2(nfe.dtbNFE, &nfe.ibtNFE),
      qrySelect3(nfe.dtbNFE, &nfe.ibtNFE),
      tbl_491_495(nfe.dtbNFE, QStringLiteral("EFDPC491495"), &nfe.ibtNFE),
      tbl_170(nfe.dtbNFE, QStringLiteral("EFDPC170"), &nfe.ibtNFE),
      tbl_0200(nfe.dtbNFE, QStringLiteral("EFDP0200"), &nfe.ibtNFE),
      tbl_c190(nfe.dtbNFE, QStringLiteral("EFDPCC190"), &nfe.ibtNFE),
      tblD100(nfe.dtbNFE, QStringLiteral("EFDPC_D100"), &nfe.ibtNFE),
      tblC500(nfe.dtbNFE, QStringLiteral("EFDPC_C500"), &nfe.ibtNFE),
      tblD500(nfe.dtbNFE, QStringLiteral("EFDPC_D500"), &nfe.ibtNFE),
      tblF120(nfe.dtbNFE, QStringLiteral("EFDPC_F120"), &nfe.ibtNFE),
      tblParticipamente(nfe.dtbNFE, QStringLiteral("EFDPC_PART_EXTRA"), &nfe.ibtNFE),
      m_nfe(nfe)
{
    if (!dtmSped) dtmSped = this;
    m_tabelas.setAviso(false);
    m_tabelas.add(QStringLiteral("tbl_491_495"), &tbl_491_495);
    m_tabelas.add(QStringLiteral("tbl_170"), &tbl_170);
    m_tabelas.add(QStringLiteral("tbl_0200"), &tbl_0200);
    m_tabelas.add(QStringLiteral("tbl_c190"), &tbl_c190);
    m_tabelas.add(QStringLiteral("tblF120"), &tblF120);
}

TdtmSped::~TdtmSped()
{
    for (vk::db::Query* q : {&qryprocesso, &qrySelect1, &qrySelect2, &qrySelect3}) q->Close();
    for (vk::db::Table* t : {&tbl_491_495, &tbl_170, &tbl_0200, &tbl_c190, &tblD100, &tblC500, &tblD500, &tblF120,
                             &tblParticipamente})
        t->Close();
    if (dtmSped == this) dtmSped = nullptr;
}

vk::Gravacao TdtmSped::dtmSpedCommit(vk::db::Table* table) { return m_nfe.dtmNFECommit(table); }
void TdtmSped::dtmSpedRollback() { m_nfe.dtmNFERollback(); }

void TdtmSped::DeleteRegistro(const QString& table, const QString& where, const QVariantMap& params)
{
    m_nfe.DeleteRegistro(table, where, params);
}

int TdtmSped::BuscaGerador(const QString& generator) { return m_nfe.BuscaGerador(generator); }

void TdtmSped::UPDATEFILE(const QString& table, const QString& set, const QString& where, const QVariantMap& params)
{
    m_nfe.UPDATEFILE(table, set, where, params);
}

void TdtmSped::INSERTFILE(const QString& table, const QStringList& pairs) { m_nfe.INSERTFILE(table, pairs); }

bool TdtmSped::SelectFile(const QString& mode, const QString& table, const QString& where, const QVariantMap& params)
{
    return m_nfe.SelectFile(mode, table, where, params);
}

bool TdtmSped::SelectFileOrdemCampo(const QString& mode, const QString& table, const QString& where,
                                    const QString& order, const QString& fields, const QVariantMap& params)
{
    return m_nfe.SelectFileOrdemCampo(mode, table, where, order, fields, params);
}

bool TdtmSped::SelectFileOrdem(const QString& mode, const QString& table, const QString& where, const QString& order,
                               const QVariantMap& params)
{
    return m_nfe.SelectFileOrdem(mode, table, where, order, params);
}

int TdtmSped::BuscaUltimo(const QString& table, const QString& field)
{
    m_nfe.dtmConectBanco(true);
    qryprocesso.setSql(QStringLiteral("Select max(") + RecordApi::checkName(field) + QStringLiteral(") codigo from ")
                       + RecordApi::checkName(table));
    qryprocesso.Open();
    const int v = qryprocesso.FieldByName(QStringLiteral("codigo")).AsInteger() + 1;
    qryprocesso.Close();
    return v;
}

bool TdtmSped::dtmSpedOpen(const QStringList& names)
{
    try {
        m_nfe.dtmConectBanco(true);
        m_tabelas.open(names);
        return true;
    } catch (const std::exception&) {
        vk::dados::avisa(QString::fromUtf8(kMsgSemTabelas));
        return false;
    }
}

void TdtmSped::dtmSpedClose(const QStringList& names) { m_tabelas.close(names); }

void TdtmSped::dtmSpedClose_Control(const QString& id) { m_tabelas.closeControl(id); }

namespace {

// A column of the program's own queries: "column", "alias.column" or a quoted code ('J').
const QString& expressaoDeColuna(const QString& e)
{
    static const QRegularExpression ok(QStringLiteral("^(?:(?:[A-Za-z][A-Za-z0-9_$]*\\.)?[A-Za-z][A-Za-z0-9_$]*|'[A-Za-z0-9]*')$"));
    if (!ok.match(e).hasMatch()) throw vk::db::DbError(QStringLiteral("Expressão de coluna inválida: ") + e);
    return e;
}

} // namespace

std::unique_ptr<vk::db::Query> TdtmSped::Monta_sql_Participante(const ColunasParticipante& c, const QString& from,
                                                               vk::db::Database& db)
{
    static const QRegularExpression tabela(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*(?: [A-Za-z][A-Za-z0-9_$]*)?$"));
    if (!tabela.match(from).hasMatch()) throw vk::db::DbError(QStringLiteral("Origem inválida: ") + from);
    const std::pair<const QString*, const char*> colunas[] = {
        {&c.cod_part, "cod_part"}, {&c.nome, "nome"}, {&c.endereco, "endereco"}, {&c.bairro, "bairro"},
        {&c.cidade, "cidade"},     {&c.uf, "uf"},     {&c.cep, "cep"},           {&c.cnpj, "cnpj"},
        {&c.cpf, "cpf"},           {&c.ie, "ie"},     {&c.tipo, "tipo"},
    };
    QStringList linhas{QStringLiteral("Select")};
    for (const auto& [expr, nome] : colunas) {
        QString linha = expressaoDeColuna(*expr) + QLatin1Char(' ')
                        + (QLatin1Char('"') + QLatin1String(nome) + QLatin1Char('"')).leftJustified(12);
        if (QLatin1String(nome) != QLatin1String("tipo")) linha += QLatin1Char(',');
        linhas << linha;
    }
    linhas << QStringLiteral("from ") + from << QStringLiteral("order by ") + c.nome;
    auto query = std::make_unique<vk::db::Query>(db, &db.transaction());
    query->setSql(linhas.join(QLatin1Char('\n')));
    return query;
}

QString TdtmSped::Ajusta_CNPJ_Participante(vk::db::Query& p, const QVariant& codPart)
{
    if (!p.Active()) p.Open();
    const QString codigo = codPart.toString();
    for (p.First(); !p.Eof(); p.Next())
        if (p.FieldByName(QStringLiteral("cod_part")).AsString() == codigo) break;
    if (p.Eof()) return {};
    const auto campo = [&p](const char* nome, int largura) {
        return p.FieldByName(QLatin1String(nome)).AsString().left(largura);
    };
    const bool juridica = p.FieldByName(QStringLiteral("tipo")).AsString() == QLatin1String("J");
    const QString numero = SoNumeros(p.FieldByName(juridica ? QStringLiteral("cnpj") : QStringLiteral("cpf")).AsString());
    const QVariantMap valores{
        {QStringLiteral("doc"), numero},          {QStringLiteral("nome"), campo("nome", 60)},
        {QStringLiteral("ie"), campo("ie", 20)},  {QStringLiteral("endereco"), campo("endereco", 60)},
        {QStringLiteral("bairro"), campo("bairro", 50)}, {QStringLiteral("cidade"), campo("cidade", 50)},
        {QStringLiteral("cep"), campo("cep", 15)}, {QStringLiteral("uf"), campo("uf", 2)},
    };
    m_nfe.dtmConectBanco(true);
    vk::db::Query existe(m_nfe.dtbNFE, QStringLiteral("SELECT COUNT(*) FROM EFDPC_PART_EXTRA WHERE CNPJ_PART = :doc"),
                         {{QStringLiteral("doc"), numero}}, &m_nfe.ibtNFE);
    existe.Open();
    const bool ha = existe.value(0).toInt() > 0;
    existe.Close();
    vk::db::Query grava(m_nfe.dtbNFE,
                        ha ? QStringLiteral("UPDATE EFDPC_PART_EXTRA SET NOME = :nome, IE = :ie, ENDERECO = :endereco, "
                                            "BAIRRO = :bairro, CIDADE = :cidade, CEP = :cep, UF = :uf WHERE CNPJ_PART = :doc")
                           : QStringLiteral("INSERT INTO EFDPC_PART_EXTRA (CNPJ_PART, NOME, IE, ENDERECO, BAIRRO, CIDADE, CEP, UF) "
                                            "VALUES (:doc, :nome, :ie, :endereco, :bairro, :cidade, :cep, :uf)"),
                        valores, &m_nfe.ibtNFE);
    grava.ExecSQL();
    return numero;
}
