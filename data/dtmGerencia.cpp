/*
 * Keeps the company data and the open-table register in memory tables and reads and writes
 * settings in Config_Geral. The constructor only lays out the fields; CarregaEmpresas fills the
 * two company tables, and CodigoEmpresa reads its answer from them. In the register, the id made
 * by "add_id" stays current and marks each later "add_line" until the next "add_id".
 */
#include "dtmGerencia.h"

#include <QDateTime>
#include <QTime>

using vk::db::FieldType;

TdtmGerencia* dtmGerencia = nullptr;

TdtmGerencia::TdtmGerencia() : RecordApi(QStringLiteral("dtmGerencia"))
{
    // The field names double as the column names CarregaEmpresas looks for in EMPRESA, so a name
    // changed here stops that column from being copied.
    tblEmpresa.addField(QStringLiteral("CODIGO"), FieldType::Integer);
    for (const auto& [name, size] : std::initializer_list<std::pair<const char*, int>>{
             {"NOME", 60}, {"ENDERECO", 50}, {"BAIRRO", 40}, {"CIDADEUF", 33}, {"CEP", 10}, {"CNPJ", 18}, {"IE", 15},
             {"UF", 2}, {"FONE1", 16}, {"FONE2", 16}, {"FAX", 16}, {"RODAPE", 60}, {"EMAIEL", 40}})
        tblEmpresa.addField(QLatin1String(name), FieldType::String, size);

    tblEmpresaMulti.addField(QStringLiteral("codigo"), FieldType::Integer);
    tblEmpresaMulti.addField(QStringLiteral("nome"), FieldType::String, 50);
    tblEmpresaMulti.addField(QStringLiteral("cnpj"), FieldType::String, 18);
    tblEmpresaMulti.addField(QStringLiteral("ie"), FieldType::String, 18);
    tblEmpresaMulti.addField(QStringLiteral("uf"), FieldType::String, 2);
    tblEmpresaMulti.addField(QStringLiteral("Cidade"), FieldType::String, 30);

    tblControlFile.addField(QStringLiteral("Id"), FieldType::String, 60);
    tblControlFile.addField(QStringLiteral("form"), FieldType::String, 60);
    tblControlFile.addField(QStringLiteral("file"), FieldType::String, 60);
}

TdtmGerencia::~TdtmGerencia()
{
    // The constructor does not set the global; it is cleared here only if it points to this
    // instance.
    if (dtmGerencia == this) dtmGerencia = nullptr;
}

QString TdtmGerencia::ControlFileActive(const QString& action, const QString& routine, const QString& keyword)
{
    const QString a = action.toLower();
    if (a == QLatin1String("open")) {
        if (!tblControlFile.Active()) tblControlFile.CreateDataSet();
        return {};
    }
    // The id is date, time and seconds since midnight, joined by underscores; at 10:15:30 the last
    // part is 36930. A second call within that second gets "_1" appended, a third "_2", and a new
    // second resets the counter.
    if (a == QLatin1String("add_id")) {
        const QDateTime now = QDateTime::currentDateTime();
        const QString base = now.toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char('_')
                             + now.toString(QStringLiteral("HH:mm:ss")) + QLatin1Char('_')
                             + QString::number(now.time().msecsSinceStartOfDay() / 1000);
        // Two screens opened within one second would share an id, and closing one would close
        // the other's tables: a repeated id gets a counter.
        if (base == m_lastIdBase) {
            m_currentId = base + QLatin1Char('_') + QString::number(++m_idRepeat);
        } else {
            m_lastIdBase = base;
            m_idRepeat = 0;
            m_currentId = base;
        }
        return m_currentId;
    }
    // Files the line under the latest id, so "add_id" has to come first; without it the Id is
    // empty. The register is created here if "open" was not called.
    if (a == QLatin1String("add_line")) {
        if (!tblControlFile.Active()) tblControlFile.CreateDataSet();
        tblControlFile.Append();
        tblControlFile.FieldByName(QStringLiteral("Id")).setValue(m_currentId);
        tblControlFile.FieldByName(QStringLiteral("form")).setValue(routine);
        tblControlFile.FieldByName(QStringLiteral("file")).setValue(keyword);
        tblControlFile.Post();
    }
    return {};
}

// An unknown key and a stored empty value both give an empty string, so callers cannot tell them
// apart.
QString TdtmGerencia::Busca_Valor_Referencia(const QString& key)
{
    if (key.size() > 30) return {}; // longer than CAMPO_REF: no row can hold it
    vk::db::Query q(mainDb);
    if (!SelectFileQry(q, QStringLiteral("Config_Geral"), QStringLiteral("Campo_Ref = :ref"), QString(),
                       {{QStringLiteral("ref"), key.toUpper()}}))
        return {};
    return q.FieldByName(QStringLiteral("Campo_Valor")).AsString();
}

// Tries the UPDATE first and inserts only when it touched no row, so an existing key is
// overwritten, not duplicated. Keys are stored in upper case, as Busca_Valor_Referencia looks them
// up. Nothing is committed here.
void TdtmGerencia::Grava_Valor_Referencia(const QString& key, const QString& value)
{
    const QString k = key.left(30).toUpper();
    const QString v = value.left(100);
    vk::db::Query q(mainDb);
    q.setSql(QStringLiteral("UPDATE Config_Geral SET Campo_Valor = :v WHERE Campo_Ref = :k"));
    q.setParam(QStringLiteral("v"), v);
    q.setParam(QStringLiteral("k"), k);
    q.ExecSQL();
    if (q.RowsAffected() > 0) return;
    q.setSql(QStringLiteral("INSERT INTO Config_Geral (Campo_Ref, Campo_Valor) VALUES (:k, :v)"));
    q.setParam(QStringLiteral("v"), v);
    q.setParam(QStringLiteral("k"), k);
    q.ExecSQL();
}

vk::Gravacao TdtmGerencia::dtmGerenciaCommit(vk::db::Table* table)
{
    return commitConvention(table);
}

void TdtmGerencia::CarregaEmpresas(int codigo)
{
    vk::db::Query q(mainDb);
    q.setSql(QStringLiteral("SELECT * FROM EMPRESA ORDER BY NOME"));
    q.Open();
    tblEmpresaMulti.CreateDataSet();
    tblEmpresa.CreateDataSet();
    bool chosen = false;
    for (; !q.Eof(); q.Next()) {
        const int cod = q.FieldByName(QStringLiteral("CODIGO")).AsInteger();
        tblEmpresaMulti.Append();
        tblEmpresaMulti.FieldByName(QStringLiteral("codigo")).setValue(cod);
        // The list's nome field holds 50 characters, fewer than the 60 of NOME in tblEmpresa,
        // hence the cut.
        tblEmpresaMulti.FieldByName(QStringLiteral("nome")).setValue(q.FieldByName(QStringLiteral("NOME")).AsString().left(50));
        tblEmpresaMulti.FieldByName(QStringLiteral("cnpj")).setValue(q.FieldByName(QStringLiteral("CNPJ")).AsString());
        tblEmpresaMulti.FieldByName(QStringLiteral("ie")).setValue(q.FieldByName(QStringLiteral("IE")).AsString());
        tblEmpresaMulti.FieldByName(QStringLiteral("uf")).setValue(q.FieldByName(QStringLiteral("UF")).AsString());
        tblEmpresaMulti.FieldByName(QStringLiteral("Cidade")).setValue(q.FieldByName(QStringLiteral("CIDADE")).AsString());
        tblEmpresaMulti.Post();
        // Every company goes into the list, but only one into tblEmpresa. With codes 3, 1, 2 in
        // name order, codigo 0 takes 3 and codigo 2 passes over 3 and 1; codigo 9 matches none,
        // and CodigoEmpresa then answers 0.
        if (chosen || (codigo != 0 && cod != codigo)) continue;
        chosen = true;
        tblEmpresa.Append();
        for (int i = 0; i < tblEmpresa.FieldCount(); ++i) {
            const QString name = tblEmpresa.fieldDef(i).name;
            vk::db::Field src = q.FindField(name);
            // A field without a column of that name in EMPRESA is left unset instead of failing.
            if (src.valid()) tblEmpresa.FieldByName(name).setValue(src.value());
        }
        tblEmpresa.Post();
    }
    tblEmpresaMulti.setIndexFieldNames(QStringLiteral("nome"));
    tblEmpresa.First();
}

int TdtmGerencia::CodigoEmpresa()
{
    if (!tblEmpresa.Active() || tblEmpresa.IsEmpty()) return 0;
    return tblEmpresa.FieldByName(QStringLiteral("CODIGO")).AsInteger();
}
