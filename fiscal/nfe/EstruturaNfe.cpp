/*
 * Brings the NF-e database up to the described structure, step by step, and loads its postal code
 * and NCM tax tables from text files. Executa_as_Atiualizacao drives the chain: each step first
 * asks the system tables or a marker row whether its work is done, so a repeated run passes over
 * finished steps. Structure statements are built from the schema description and go through ddl,
 * which commits pending row work before the structure changes. Steps wrapped in guardado record a
 * failure in erros and let the next one run, while steps called directly pass their exceptions to
 * the caller. The labels of the work done gather in AtualizacoesExecutadas, and messages for the
 * user in avisos.
 */
#include "EstruturaNfe.h"

#include <core/negocio/TabelasIbge.h>
#include <base/frmfuncvkq.h>
#include <data/dtmAplicativo.h>
#include <data/Operacao.h>
#include <data/TransacaoCurta.h>
#include <data/dtmNFE.h>
#include <platform/db/Database.h>
#include <platform/db/DbError.h>
#include <platform/db/Decimal.h>
#include <platform/db/Query.h>
#include <platform/os/Drives.h>
#include <schema/Creator.h>
#include <schema/Structure.h>

#include <QFile>
#include <QRegularExpression>
#include <QSet>

namespace vk::nfe {

using vk::schema::DbKind;

namespace {

// Lives as long as the program because camposAdicionadosPelaCadeia returns it by reference; a
// local empty list would be gone by the time the caller read it.
const QStringList kVazia;

// Looks only at tables of the Danfe database and ignores case. The result is null for a table that
// isn't described there, which adicionaCampo turns into an exception.
const vk::schema::TableDef* descricao(const QString& tabela)
{
    for (const vk::schema::TableDef& t : vk::schema::structure().tables)
        if (t.db == DbKind::Danfe && tabela.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}

// The statement of the structure description that creates the table, its indexes or a generator.
QStringList comandosDescritos(const QString& prefixo, const QString& tabela)
{
    QStringList out;
    for (const QString& sql : vk::schema::structureStatements(DbKind::Danfe)) {
        if (!sql.startsWith(prefixo, Qt::CaseInsensitive)) continue;
        // The opening parenthesis is part of the text searched for, so a table isn't confused with
        // one whose name merely begins the same way: "CREATE TABLE CTE (" doesn't occur in "CREATE
        // TABLE CTE_CAB (". Index statements are recognised by " ON CTE (" in the same manner.
        const QString marca = prefixo.startsWith(QLatin1String("CREATE TABLE"), Qt::CaseInsensitive)
                                  ? QStringLiteral("CREATE TABLE %1 (").arg(tabela)
                                  : QStringLiteral(" ON %1 (").arg(tabela);
        if (sql.contains(marca, Qt::CaseInsensitive)) out << sql;
    }
    return out;
}

// The 27 states in the order their tables are loaded.
const char* const kEstados[] = {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA",
                                "PE", "PI", "PB", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};

QString arquivoEstado(const QString& uf)
{
    // For "RS" this gives Tabela_impostos/TabelaIBPTaxRS14.2.a.csv, relative to the program folder
    // that arquivo puts in front.
    return QStringLiteral("Tabela_impostos/TabelaIBPTax") + uf + QStringLiteral("14.2.a.csv");
}

// A rate as written in the tables ("18.5", empty for none): an exact number, or no value.
bool taxa(const QString& texto, vk::Decimal* valor)
{
    const QString t = texto.trimmed();
    // An empty field counts as success with a default Decimal, so a line without a rate is still
    // loaded; false is kept for text that can't be read as a number.
    if (t.isEmpty()) {
        *valor = vk::Decimal();
        return true;
    }
    // The parse error stops here and becomes false, which lets an importer list the one bad line
    // and carry on instead of losing the whole load.
    try {
        *valor = vk::Decimal::parse(t);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

// Columns that criaBancoDeFabrica leaves out of a new database so that the chain finds them
// absent, adds them and runs the fills tied to their arrival. The table name is matched without
// regard to case, but the caller looks the column names up exactly, so they must be spelled as in
// the description. Other tables get the empty list.
const QStringList& camposAdicionadosPelaCadeia(const QString& tabela)
{
    static const QStringList config = {"COD_REG_TRIB", "NRO_COPIAS1", "NRO_COPIAS2", "TIPO_EMISSOR", "NRO_RNTRC",
                                       "PATH_COMUNICACAO_CTE", "FUSO_HORARIO", "PATH_COMUNICACAO_NFC_E",
                                       "PATH_COMUNICACAO_NFS_E", "LIST_PRINT", "EMAIL_CTB", "PATH_BD_EMISSOR_NFE",
                                       "PATH_BD_PDF_NFE"};
    static const QStringList danfe = {"EMAIL_TRANSP", "COD_FILIAL", "MEMO_RESP", "VAR_TESTE", "MODELO_NF", "NPROTOCOLONFSE"};
    if (tabela.compare(QLatin1String("CONFIGNFE"), Qt::CaseInsensitive) == 0) return config;
    if (tabela.compare(QLatin1String("DANFENFE"), Qt::CaseInsensitive) == 0) return danfe;
    return kVazia;
}

EstruturaNfe::EstruturaNfe(TdtmNFE& nfe, QString pastaPrograma) : m_nfe(nfe), m_pasta(std::move(pastaPrograma)) {}

QString EstruturaNfe::arquivo(const QString& nome) const
{
    // The name is appended with nothing in between, so m_pasta has to end with its own separator.
    return vk::os::localPath(m_pasta + nome);
}

void EstruturaNfe::avisa(const QString& texto)
{
    // The text is kept in the list even when no callback is set, so a caller without a window can
    // still read the messages after the run.
    avisos << texto;
    if (aviso) aviso(texto);
}

void EstruturaNfe::commit()
{
    // Structure work stands alone: its statements end the working transaction, which would end
    // the savepoints of a caller's operation.
    if (Operacao::aberta())
        throw vk::db::DbError(QStringLiteral("A estrutura do banco da NF-e não muda dentro de uma operação em andamento."));
    // The module's pending row work is closed through an operation of its own, opened only after
    // the test above has ruled out one already in progress.
    Operacao op(Contexto::daNfe(m_nfe));
    op.nfe();
    op.commit().exige();
}

// ---- Tests of the database ----

bool EstruturaNfe::existeLinha(const QString& tabela, const QString& condicao, const QVariantMap& params)
{
    // A row was found when the returned map has at least one field; the values themselves don't
    // matter to the tests built on this.
    return !m_nfe.primeiraLinha(tabela, condicao, params).isEmpty();
}

// The system tables' names are stored in capitals and padded (unquoted names): compared as they
// are, the look-up goes through their index instead of reading every row.
bool EstruturaNfe::existeTabela(const QString& tabela)
{
    // Views also have rows in RDB$RELATIONS and are told apart by RDB$VIEW_BLR. The system flag
    // may be null on user tables, so COALESCE counts null as 0; a bare comparison with 0 would
    // miss them.
    return existeLinha(QStringLiteral("RDB$RELATIONS"),
                       QStringLiteral("RDB$VIEW_BLR is NULL and COALESCE(RDB$SYSTEM_FLAG, 0) = 0 and RDB$RELATION_NAME = :t"),
                       {{QStringLiteral("t"), tabela.toUpper()}});
}

// The answer is also false when the table itself is missing, so a true result proves both.
// campoNovo would then try to alter a table that doesn't exist, which is why the chain creates
// tables before it adds columns to them.
bool EstruturaNfe::existeCampo(const QString& tabela, const QString& campo)
{
    return existeLinha(QStringLiteral("RDB$RELATION_FIELDS"),
                       QStringLiteral("RDB$FIELD_NAME = :c and RDB$RELATION_NAME = :t"),
                       {{QStringLiteral("c"), campo.toUpper()}, {QStringLiteral("t"), tabela.toUpper()}});
}

bool EstruturaNfe::existeIndice(const QString& indice)
{
    return existeLinha(QStringLiteral("RDB$INDICES"), QStringLiteral("RDB$INDEX_NAME = :i"),
                       {{QStringLiteral("i"), indice.toUpper()}});
}

bool EstruturaNfe::existeGerador(const QString& gerador)
{
    return existeLinha(QStringLiteral("RDB$GENERATORS"), QStringLiteral("RDB$GENERATOR_NAME = :g"),
                       {{QStringLiteral("g"), gerador.toUpper()}});
}

// ---- Structure work, from the description ----

void EstruturaNfe::ddl(const QString& sql)
{
    // Work pending in the module's transaction is kept first, then the structure statement runs
    // in a short transaction of its own.
    commit();
    // No statement of the module may keep a table in use while its structure changes.
    m_nfe.qryprocesso.clearSql();
    // The shared queries are emptied before the commit below, since a statement still prepared on
    // a table can make the server refuse to alter it as in use.
    for (vk::db::Query* q : {&m_nfe.qrySelect1, &m_nfe.qrySelect2, &m_nfe.qrySelect3}) q->clearSql();
    // A retaining commit keeps the tables the working transaction wrote in use: it is ended and
    // started again (its work is already kept).
    if (m_nfe.ibtNFE.commit()) m_nfe.ibtNFE.start();
    // Runs on the connection rather than through ibtNFE, whose transaction has just been restarted
    // and is ready for the row work that follows the structure change.
    m_nfe.dtbNFE.executeImmediate(sql);
}

// The table comes first because its indexes refer to it. If an index fails, the table is already
// there and tabelaNova won't come back to it; completaEstrutura compares the indexes separately
// and creates the one still lacking.
void EstruturaNfe::criaTabela(const QString& tabela)
{
    const QStringList sql = comandosDescritos(QStringLiteral("CREATE TABLE"), tabela);
    if (sql.isEmpty()) throw vk::db::DbError(QStringLiteral("Tabela %1 não descrita na estrutura").arg(tabela));
    ddl(sql.first());
    criaIndices(tabela);
}

// Indexes already present are skipped by name, so this can be called again on an existing table.
// passosBase and passoNcmEstados do so after adding columns, when an index over those columns
// becomes possible.
void EstruturaNfe::criaIndices(const QString& tabela)
{
    static const QRegularExpression nome(QStringLiteral("INDEX (\\S+) ON"));
    for (const QString& sql : comandosDescritos(QStringLiteral("CREATE "), tabela)) {
        // The prefix "CREATE " is kept short so that variants such as a unique index pass it too;
        // this test then lets through only the statements that do create an index.
        if (!sql.contains(QLatin1String(" INDEX "))) continue;
        const QString indice = nome.match(sql).captured(1);
        if (!existeIndice(indice)) ddl(sql);
    }
}

// The column's type is taken from the description, so a new column must be described there before
// a step can ask for it. An undescribed table or column throws and nothing is altered.
void EstruturaNfe::adicionaCampo(const QString& tabela, const QString& campo)
{
    const vk::schema::TableDef* t = descricao(tabela);
    if (t)
        for (const vk::schema::ColumnDef& c : t->columns)
            if (campo.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
                return ddl(QStringLiteral("ALTER TABLE %1 ADD %2 %3").arg(QLatin1String(t->name), QLatin1String(c.name), QLatin1String(c.type)));
    throw vk::db::DbError(QStringLiteral("Campo %1.%2 não descrito na estrutura").arg(tabela, campo));
}

// True means the table was created by this very call, not that it exists. Callers use that to do
// work that belongs to the creation, such as the sequence of CTE. A null label adds the table
// without recording a step.
bool EstruturaNfe::tabelaNova(const QString& tabela, const char* rotuloPasso)
{
    if (existeTabela(tabela)) return false;
    criaTabela(tabela);
    if (rotuloPasso) marca(rotuloPasso);
    return true;
}

// The column's own presence is the record that the step was done. True comes back only in the run
// that adds it, and passosBase hangs its one-time fills on that result; a null label leaves the
// recording to the caller, after the fill.
bool EstruturaNfe::campoNovo(const QString& tabela, const QString& campo, const char* rotuloPasso)
{
    if (existeCampo(tabela, campo)) return false;
    adicionaCampo(tabela, campo);
    if (rotuloPasso) marca(rotuloPasso);
    return true;
}

// Runs the step at once and keeps its exception from reaching the rest of the chain. Row work not
// yet committed is rolled back, so the next step doesn't commit half of a failed one; whatever the
// step had committed stays. The message is squeezed onto one line and cut at 300 characters.
void EstruturaNfe::guardado(const QString& nome, const std::function<void()>& passo)
{
    try {
        passo();
    } catch (const std::exception& e) {
        // A failure of the rollback itself is swallowed so that the entry in erros tells the
        // step's original error.
        try {
            m_nfe.dtmNFERollback();
        } catch (const std::exception&) {
        }
        erros << nome + QStringLiteral(": ") + QString::fromUtf8(e.what()).simplified().left(300);
    }
}

// ---- The chain ----

QString EstruturaNfe::Executa_as_Atiualizacao()
{
    // The three lists describe the latest run only; without this, a second call on the same object
    // would report the earlier run's steps again.
    AtualizacoesExecutadas.clear();
    avisos.clear();
    erros.clear();
    m_nfe.dtmConectBanco(true);
    // Structure work: each step keeps its own rows (the NCM table among them) at once.
    const TransacaoCurta estrutura(m_nfe, "atualizacao da estrutura fiscal");
    // Steps 01 to 11: the first failure ends the block; the rest waits for the next run.
    guardado(QStringLiteral("Passos 01 a 11"), [this] { passosBase(); });
    guardado(QStringLiteral("Cep"), [this] { passoCep(); });
    const std::pair<const char*, const char*> sped[] = {
        {"EFDPC491495", "Sped 1, "}, {"EFDPC170", "Sped 2, "}, {"EFDP0200", "Sped 3, "}, {"EFDCTBLOCO", "Sped 4, "},
        {"EFDPCC190", "Sped 5, "}};
    // Each table has its own guard, so one that can't be created doesn't keep the next from being
    // tried. Capturing by reference works because guardado runs the step before it returns.
    for (const auto& [tabela, rot] : sped) guardado(QLatin1String(tabela), [&] { tabelaNova(QLatin1String(tabela), rot); });
    guardado(QStringLiteral("EFDPCC190"), [this] {
        for (const char* c : {"VL_ICMS_ST_INFO", "VL_DESC", "VL_FCP"}) campoNovo(QStringLiteral("EFDPCC190"), QLatin1String(c), "Alter EFDPCC190, ");
    });
    // Step 8: the NFC-e and NFS-e folders start as the NF-e folder.
    if (!existeCampo(QStringLiteral("CONFIGNFE"), QStringLiteral("PATH_COMUNICACAO_NFC_E"))) {
        adicionaCampo(QStringLiteral("CONFIGNFE"), QStringLiteral("PATH_COMUNICACAO_NFC_E"));
        // campoNovo is used here, unlike the line before, because only the NFC-e column is known
        // to be absent; the NFS-e one may exist already.
        campoNovo(QStringLiteral("CONFIGNFE"), QStringLiteral("PATH_COMUNICACAO_NFS_E"), nullptr);
        // This copy runs only when the NFC-e column has just been added. Moving it out of the
        // branch would overwrite, at each run, the folders the user has set since.
        m_nfe.UPDATEFILE(QStringLiteral("CONFIGNFE"),
                         QStringLiteral("path_comunicacao_NFC_E = path_comunicacao, path_comunicacao_NFS_E = path_comunicacao"),
                         QStringLiteral("1=1"));
        commit();
    }
    guardado(QStringLiteral("XML_ESTEMPORANEO"), [this] { tabelaNova(QStringLiteral("XML_ESTEMPORANEO"), "xml 1, "); });
    guardado(QStringLiteral("CARTA_CORRECAO"), [this] {
        tabelaNova(QStringLiteral("CARTA_CORRECAO"), "Carta 1, ");
        tabelaNova(QStringLiteral("CARTA_ITENS"), "Carta 2, ");
    });
    campoNovo(QStringLiteral("CONFIGNFE"), QStringLiteral("LIST_PRINT"), "List Print, ");
    // Comes before passoNcmEstados and passo2017, which both return without doing anything while
    // NCMIMPOSTO doesn't exist.
    guardado(QStringLiteral("NCMIMPOSTO"), [this] { passoNcm(); });
    guardado(QStringLiteral("EVENTOS_NFE"), [this] { tabelaNova(QStringLiteral("EVENTOS_NFE"), "Evento 1, "); });
    const std::pair<const char*, const char*> documentos[] = {{"EFDPC_D100", "D100, "}, {"EFDPC_D500", "D500, "}};
    for (const auto& [tabela, rot] : documentos) guardado(QLatin1String(tabela), [&] { tabelaNova(QLatin1String(tabela), rot); });
    guardado(QStringLiteral("EFDPC_D500.SUB"), [this] { campoNovo(QStringLiteral("EFDPC_D500"), QStringLiteral("SUB"), nullptr); });
    const std::pair<const char*, const char*> outros[] = {{"EFDPC_C500", "C500, "}, {"EFDPC_PART_EXTRA", "Part, "}, {"EFDPC_F120", "F120, "}};
    for (const auto& [tabela, rot] : outros) guardado(QLatin1String(tabela), [&] { tabelaNova(QLatin1String(tabela), rot); });
    guardado(QStringLiteral("EFDPC_D100.COD_MUN"), [this] {
        // "D100, " is recorded once whichever columns were missing: with COD_MUN_O when that one
        // is new, otherwise with COD_MUN_D if only that one had to be added.
        if (campoNovo(QStringLiteral("EFDPC_D100"), QStringLiteral("COD_MUN_O"), "D100, "))
            campoNovo(QStringLiteral("EFDPC_D100"), QStringLiteral("COD_MUN_D"), nullptr);
        else
            campoNovo(QStringLiteral("EFDPC_D100"), QStringLiteral("COD_MUN_D"), "D100, ");
    });
    const std::pair<const char*, const char*> transporte[] = {{"DANFECTE", "DanfeCte, "}, {"CTE", "Cte, "},
                                                               {"CTE_CAB", "Cte Cab, "}, {"CTE_COMPLEMENTO", "Cte Compl, "},
                                                               {"CTE_VALORES", "Cte Valores, "}, {"CTE_ITENS", "Cte Itens, "}};
    for (const auto& [tabela, rot] : transporte)
        guardado(QLatin1String(tabela), [&] {
            // The sequence is tried only right after CTE has been created by this run and is
            // skipped if it survives from before, since creating it twice would be an error.
            if (tabelaNova(QLatin1String(tabela), rot) && qstrcmp(tabela, "CTE") == 0 && !existeGerador(QStringLiteral("GERA_ID_CTE")))
                ddl(QStringLiteral("CREATE SEQUENCE GERA_ID_CTE"));
        });
    guardado(QStringLiteral("CTE_COMPLEMENTO.PRODPRED"), [this] {
        bool mudou = false;
        // The operator |= evaluates the call for each of the four columns. Written as mudou ||
        // campoNovo(...), the first column added would stop the others from being looked at.
        for (const char* c : {"PRODPRED", "XOUTCAT", "DPREV", "XOBSFISCO"}) mudou |= campoNovo(QStringLiteral("CTE_COMPLEMENTO"), QLatin1String(c), nullptr);
        if (mudou) marca("Alter Cte_Compl, ");
    });
    guardado(QStringLiteral("DANFECTE.LIST_EMAIL"), [this] { campoNovo(QStringLiteral("DANFECTE"), QStringLiteral("LIST_EMAIL"), "Alter Danfe CTE, "); });
    guardado(QStringLiteral("NCMIMPOSTO por estado"), [this] { passoNcmEstados(); });
    campoNovo(QStringLiteral("CONFIGNFE"), QStringLiteral("EMAIL_CTB"), "Email CTB, ");
    campoNovo(QStringLiteral("CARTA_ITENS"), QStringLiteral("TEXTO_CARTA"), "Texto carta, ");
    campoNovo(QStringLiteral("CONFIGNFE"), QStringLiteral("PATH_BD_EMISSOR_NFE"), "Path Emissor BD NFE, ");
    campoNovo(QStringLiteral("CONFIGNFE"), QStringLiteral("PATH_BD_PDF_NFE"), "Path PDF BD NFE, ");
    // Placed after passoNcmEstados because the rows loaded here write X_UF, a column which that
    // step adds to NCMIMPOSTO.
    guardado(QStringLiteral("NCM 2017"), [this] { passo2017(); });
    normalizaCnpj();
    // Whatever else the description holds and the database lacks (an index that failed on an
    // earlier run included).
    guardado(QStringLiteral("Estrutura"), [this] { completaEstrutura(); });
    commit();
    return AtualizacoesExecutadas;
}

void EstruturaNfe::passosBase()
{
    const QString config = QStringLiteral("CONFIGNFE");
    const QString danfe = QStringLiteral("DANFENFE");
    // COD_REG_TRIB stands for the whole step: once it exists, the defaults aren't written again
    // and the values chosen by the user remain. The other two columns go through campoNovo, which
    // accepts finding them already there.
    if (!existeCampo(config, QStringLiteral("COD_REG_TRIB"))) {
        for (const char* c : {"COD_REG_TRIB", "NRO_COPIAS1", "NRO_COPIAS2"}) campoNovo(config, QLatin1String(c), nullptr);
        // Emitters already configured work in the normal regime with the fixed printers.
        m_nfe.UPDATEFILE(config, QStringLiteral("COD_REG_TRIB=3,NRO_COPIAS1=2,NRO_COPIAS2=1"), QStringLiteral("COD_UF_EMI>0"));
        // The commit comes before the label, so "01, " is reported only for values that were kept.
        // Steps 04 and 10 follow the same order.
        commit();
        marca("01, ");
    }
    campoNovo(danfe, QStringLiteral("EMAIL_TRANSP"), "02, ");
    campoNovo(config, QStringLiteral("TIPO_EMISSOR"), "03, ");
    if (campoNovo(danfe, QStringLiteral("COD_FILIAL"), nullptr)) {
        // Each document's branch is the branch number and check digits of the issuer's CNPJ in its
        // own access key; a row without a key takes the first emitter's.
        const QString primeiro = SoNumeros(m_nfe.primeiraLinha(config, QStringLiteral("1=1"), {}, QStringLiteral("CNPJ_EMI"))
                                               .value(QStringLiteral("CNPJ_EMI"))
                                               .toString());
        // Skips the 8-digit root of the CNPJ and takes the remaining 6 digits: 12345678000195
        // gives "000195", hence 195. The "0" in front makes the text valid when there is no CNPJ
        // at all, and the branch is then 0.
        const int padrao = (QStringLiteral("0") + primeiro.mid(8, 6)).toInt();
        // RDB$DB_KEY addresses the physical row, so each document is updated on its own even where
        // CHAVE_NFE is empty or repeated.
        const auto linhas = m_nfe.linhas(danfe, QStringLiteral("1=1"), {}, {}, QStringLiteral("RDB$DB_KEY CHAVE_LINHA, CHAVE_NFE"));
        for (const QVariantMap& l : linhas) {
            const QString chave = SoNumeros(l.value(QStringLiteral("CHAVE_NFE")).toString());
            // In the 44-digit key the CNPJ begins at index 6; past its 8-digit root, the branch
            // and check digits begin at index 14. A key holding 12345678000195 there yields
            // "000195", or 195. Fewer than 44 digits means no usable key, and padrao is taken.
            const int filial = chave.size() >= 44 ? chave.mid(14, 6).toInt() : padrao;
            m_nfe.UPDATEFILE(danfe, QStringLiteral("cod_filial = :f"), QStringLiteral("RDB$DB_KEY = :k"),
                             {{QStringLiteral("f"), filial}, {QStringLiteral("k"), l.value(QStringLiteral("CHAVE_LINHA"))}});
        }
        commit();
        marca("04, ");
    }
    campoNovo(config, QStringLiteral("NRO_RNTRC"), "05, ");
    campoNovo(config, QStringLiteral("PATH_COMUNICACAO_CTE"), "06, ");
    campoNovo(config, QStringLiteral("FUSO_HORARIO"), "07, ");
    campoNovo(danfe, QStringLiteral("MEMO_RESP"), "08, ");
    if (campoNovo(danfe, QStringLiteral("VAR_TESTE"), nullptr)) {
        // VAR_TESTE acts as the done mark of this type change: the column is added first, and
        // while it exists the ALTER isn't issued again.
        ddl(QStringLiteral("ALTER TABLE DANFENFE ALTER SERIE_NOTA TYPE VARCHAR(3)"));
        marca("09, ");
    }
    if (campoNovo(danfe, QStringLiteral("MODELO_NF"), nullptr)) {
        criaIndices(danfe);
        // The model of each row from its own access key (digits 21 and 22), one row at a time;
        // a row without a key gets 0.
        const auto linhas = m_nfe.linhas(danfe, QStringLiteral("1=1"), {}, {}, QStringLiteral("RDB$DB_KEY CHAVE_LINHA, CHAVE_NFE"));
        int n = 0;
        if (progresso) progresso(500, 0);
        for (const QVariantMap& l : linhas) {
            const QString chave = l.value(QStringLiteral("CHAVE_NFE")).toString();
            // Index 20 is the 21st character, so a key with "55" there becomes "055" and then 55.
            // For an empty key mid returns nothing, the leading "0" remains, and the model is 0.
            const int modelo = SoNumeros(QStringLiteral("0") + chave.mid(20, 2)).toInt();
            m_nfe.UPDATEFILE(danfe, QStringLiteral("modelo_nf = :m"), QStringLiteral("RDB$DB_KEY = :k"),
                             {{QStringLiteral("m"), modelo}, {QStringLiteral("k"), l.value(QStringLiteral("CHAVE_LINHA"))}});
            // Commits in blocks of 500 rows so that a large table doesn't pile up in one
            // transaction. The progress value restarts with each block, as n % 500 runs from 0 to
            // 499.
            if (++n % 500 == 0) {
                commit();
                LiberaMemoria();
            }
            if (progresso) progresso(500, n % 500);
        }
        commit();
        marca("10, ");
    }
    campoNovo(danfe, QStringLiteral("NPROTOCOLONFSE"), "11, ");
}

// Decides whether a reference file has to be loaded, creating its table when needed. No table and
// no file: warns and returns false. Table without file: false, silently. File present: the table
// is created if missing, and the result is true unless the marker row described by marca and
// params is found.
bool EstruturaNfe::cargaPendente(const QString& tabela, const QString& nomeArquivo, const QString& avisoSemArquivo,
                                 const QString& marca, const QVariantMap& params)
{
    const bool existe = existeTabela(tabela);
    const bool temArquivo = QFile::exists(arquivo(nomeArquivo));
    if (!existe && !temArquivo) {
        avisa(avisoSemArquivo);
        return false;
    }
    // Reached without a table only when the file is there, because the other case returned above;
    // an empty table is therefore never created for a file that can't be loaded.
    if (!existe) criaTabela(tabela);
    // A load that stopped half-way is finished now; a complete one has its marker row.
    return temArquivo && !existeLinha(tabela, marca, params);
}

// The load is complete only when CEP holds the marker row that importaCeps writes at its end.
// Other rows in the table don't count as proof, as they may come from an interrupted load.
void EstruturaNfe::passoCep()
{
    if (!cargaPendente(QStringLiteral("CEP"), QStringLiteral("cidades.sql"),
                       QStringLiteral("Esta faltando o arquivo de cidades.SQL, o mesmo deve estar junto com o arquivo executavel."),
                       QStringLiteral("CEP_10 = :m"), {{QStringLiteral("m"), QLatin1String(kMarcaCep)}}))
        return;
    if (rotulo) rotulo(QStringLiteral("Aguarde. Importando tabela de CEPS"));
    importaCeps();
    if (rotulo) rotulo(QString());
    marca("Cep, ");
}

// Can be run again after an interruption: blocks are committed as it goes, rows already present
// are found by CEP_10 and skipped, and the marker row is inserted last.
void EstruturaNfe::importaCeps()
{
    // Each line is an INSERT of the four columns of CEP with quoted values. Its values are taken
    // out and inserted as parameters; the line itself never runs. A line that is no plain insert
    // of those values is reported and passed over.
    static const QRegularExpression insercao(
        QStringLiteral("^\\s*INSERT\\s+INTO\\s+\"?CEP\"?\\s*\\(([^)]*)\\)\\s*VALUES\\s*\\((.*)\\)\\s*;?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    // Matches one value and the separator after it. Group 1 is the quoted text with its doubled
    // quotes, group 2 an unquoted NULL, and group 3 the comma, or empty at the end of the list.
    // Numbers, function calls and other expressions don't match, so their line is refused.
    static const QRegularExpression valor(QStringLiteral("\\s*(?:'((?:[^']|'')*)'|(NULL))\\s*(,|$)"),
                                          QRegularExpression::CaseInsensitiveOption);
    bool achou = false;
    const QStringList linhas = linhasArquivoReferencia(arquivo(QStringLiteral("cidades.sql")), &achou);
    if (!achou) throw vk::db::DbError(QStringLiteral("Arquivo cidades.sql não localizado"));
    if (progresso) progresso(82000, 0);
    int contador = 0;
    QStringList recusadas;
    for (const QString& linha : linhas) {
        ++contador;
        // The counter includes lines that are skipped or refused, so it also serves as the
        // position shown for a refused line. The commit every 500 lines bounds what an
        // interruption can lose.
        if (contador % 500 == 0) {
            if (progresso) progresso(82000, contador);
            commit();
        }
        // Other statements, comments and blank lines are passed over without a report; from here
        // on, a line that starts as an insert but doesn't fit is listed in recusadas.
        if (!linha.trimmed().left(11).toUpper().startsWith(QLatin1String("INSERT INTO"))) continue;
        const QRegularExpressionMatch m = insercao.match(linha);
        QStringList colunas, valores;
        bool ok = m.hasMatch();
        if (ok) {
            for (const QString& c : m.captured(1).split(QLatin1Char(','))) colunas << c.trimmed().remove(QLatin1Char('"')).toUpper();
            const QString lista = m.captured(2);
            qsizetype pos = 0;
            // Walks the list value by value, with each match anchored at pos so that no text
            // between values can be jumped over. For 'A','D''B' the first match takes A and a
            // comma, the second D''B with an empty separator, which ends the loop.
            while (ok && pos < lista.size()) {
                const QRegularExpressionMatch v = valor.match(lista, pos, QRegularExpression::NormalMatch,
                                                              QRegularExpression::AnchorAtOffsetMatchOption);
                if (!v.hasMatch() || v.capturedLength() == 0) {
                    ok = false;
                    break;
                }
                // Two quotes inside a quoted value stand for one, so D''Oeste is stored as
                // D'Oeste. An unquoted NULL becomes a null string.
                valores << (v.captured(2).isEmpty() ? v.captured(1).replace(QStringLiteral("''"), QStringLiteral("'")) : QString());
                pos = v.capturedEnd();
                if (v.captured(3).isEmpty()) break;
            }
            // Reaching the end of the list rules out leftover text after the last value, and the
            // two counts must be 4 because the insertion below pairs columns and values by index.
            ok = ok && pos >= lista.size() && colunas.size() == 4 && valores.size() == 4;
            QStringList esperadas = {"CEP_10", "CEP_6", "NOM_CID", "UF_CID"};
            QStringList ordenadas = colunas;
            ordenadas.sort();
            esperadas.sort();
            // Both lists are sorted, so the file may name the columns in another order, but each
            // must appear exactly once: CEP_10 given twice with UF_CID left out has four names and
            // still fails.
            ok = ok && ordenadas == esperadas;
        }
        if (!ok) {
            recusadas << QStringLiteral("%1: %2").arg(contador).arg(linha.left(120));
            continue;
        }
        QVariantMap params;
        // Column i receives value i in the order of the file's own line, which is what makes a
        // different column order harmless.
        for (int i = 0; i < 4; ++i) params.insert(colunas[i], valores[i]);
        if (existeLinha(QStringLiteral("CEP"), QStringLiteral("CEP_10 = :CEP_10"), {{QStringLiteral("CEP_10"), params.value(QStringLiteral("CEP_10"))}}))
            continue; // loaded by an earlier run
        m_nfe.INSERTFILE(QStringLiteral("CEP"), {"CEP_10", params.value(QStringLiteral("CEP_10")).toString(), "CEP_6",
                                                 params.value(QStringLiteral("CEP_6")).toString(), "NOM_CID",
                                                 params.value(QStringLiteral("NOM_CID")).toString(), "UF_CID",
                                                 params.value(QStringLiteral("UF_CID")).toString()});
    }
    // Written after the last line so that cargaPendente treats an interrupted load as unfinished.
    // Refused lines don't hold it back: they are reported once and the file isn't read again on
    // the next run.
    m_nfe.INSERTFILE(QStringLiteral("CEP"), {"CEP_10", QLatin1String(kMarcaCep)});
    commit();
    // The report gives the full count but quotes only the first 10 lines, each already cut to 120
    // characters, and goes both to erros and to the user's messages.
    if (!recusadas.isEmpty()) {
        const QString texto = QStringLiteral("Linhas de cidades.sql não importadas (não são inserções simples de CEP): %1\r\n%2")
                                  .arg(recusadas.size())
                                  .arg(recusadas.mid(0, 10).join(QStringLiteral("\r\n")));
        erros << texto;
        avisa(texto);
    }
    avisa(QStringLiteral("Importacao de Ceps concluído."));
}

void EstruturaNfe::passoNcm()
{
    // Marker rows in NCMIMPOSTO carry code 0 and differ by their text, so the national load and
    // the load by state can be finished independently of each other.
    if (!cargaPendente(QStringLiteral("NCMIMPOSTO"), QStringLiteral("MediaImpostos.txt"),
                       QStringLiteral("Esta faltando o arquivo MediaImpostos.txt para execução do processo de atualização."),
                       QStringLiteral("nro_ncm = 0 and nro_ncm_str = :m"), {{QStringLiteral("m"), QLatin1String(kMarcaNcmNacional)}}))
        return;
    avisa(QStringLiteral("Alteracao NCM Imposto concluida.\r\nserá criada a lista de impostos.\r\nAguarde até o processo ser concluido."));
    importaNcmNacional();
    marca("NCM Imp., ");
}

// Nothing is committed inside the loop: the rows and the marker are committed together at the end,
// and a failure in between leaves the rollback to guardado.
void EstruturaNfe::importaNcmNacional()
{
    bool achou = false;
    const QStringList linhas = linhasArquivoReferencia(arquivo(QStringLiteral("MediaImpostos.txt")), &achou);
    if (!achou) throw vk::db::DbError(QStringLiteral("Arquivo MediaImpostos.txt não localizado"));
    QStringList recusadas;
    // Starts at 1 to pass over the heading line. Fields are separated by semicolons: 0 holds the
    // code, 3 the national rate and 4 the imported one.
    for (qsizetype i = 1; i < linhas.size(); ++i) {
        const QStringList f = linhas[i].split(QLatin1Char(';'));
        const QString digitos = SoNumeros(f.value(0));
        vk::Decimal nac, imp;
        // A field missing from a short line reads as empty, which taxa accepts as no rate; the
        // line is refused only for a code with no digits or more than 9, or for a rate that isn't
        // a number.
        if (digitos.isEmpty() || digitos.size() > 9 || !taxa(f.value(3), &nac) || !taxa(f.value(4), &imp)) {
            // The index counts from 0, so i + 1 gives the line number counted from 1, heading
            // included.
            recusadas << QString::number(i + 1);
            continue;
        }
        // As a number the code loses its leading zeros: 01012100 becomes 1012100. NRO_NCM_STR
        // therefore keeps a second form, made by PreencheZeros with a width of 8.
        const qint64 ncm = digitos.toLongLong();
        if (existeLinha(QStringLiteral("NCMIMPOSTO"), QStringLiteral("nro_ncm = :n"), {{QStringLiteral("n"), ncm}})) continue;
        // Uses a query of its own on the module's transaction so that the rates travel as Decimal
        // parameters instead of text.
        vk::db::Query q(m_nfe.dtbNFE, &m_nfe.ibtNFE);
        q.setSql(QStringLiteral("INSERT INTO NCMIMPOSTO (NRO_NCM, NRO_NCM_STR, ALIQ_NAC, ALIQ_IMP) VALUES (:n, :s, :a, :b)"));
        q.setParams({{QStringLiteral("n"), ncm}, {QStringLiteral("s"), PreencheZeros(ncm, 8)},
                     {QStringLiteral("a"), QVariant::fromValue(nac)}, {QStringLiteral("b"), QVariant::fromValue(imp)}});
        q.ExecSQL();
    }
    m_nfe.INSERTFILE(QStringLiteral("NCMIMPOSTO"), {"NRO_NCM", "0", "NRO_NCM_STR", QLatin1String(kMarcaNcmNacional)});
    commit();
    if (!recusadas.isEmpty())
        erros << QStringLiteral("MediaImpostos.txt: linhas não importadas: %1").arg(recusadas.mid(0, 20).join(QStringLiteral(", ")));
}

void EstruturaNfe::passoNcmEstados()
{
    const bool existe = existeCampo(QStringLiteral("NCMIMPOSTO"), QStringLiteral("C_UF"));
    // The file of RS stands for the whole set in this test; the other states are looked for one by
    // one during the load.
    const bool temArquivo = QFile::exists(arquivo(arquivoEstado(QStringLiteral("RS"))));
    if (!existeTabela(QStringLiteral("NCMIMPOSTO"))) return;
    if (!existe && !temArquivo) {
        avisa(QStringLiteral("Esta faltando o arquivo ...\\Tabela_impostos\\TabelaIBPTaxRS14.2.a.csv e mais dos outros estados, "
                             "para execução do processo de atualização."));
        return;
    }
    if (!existe) {
        for (const char* c : {"X_UF", "C_UF", "ALIQ_EST"}) campoNovo(QStringLiteral("NCMIMPOSTO"), QLatin1String(c), nullptr);
        // Repeats the index check now that the new columns exist; indexes already made with the
        // table are passed over.
        criaIndices(QStringLiteral("NCMIMPOSTO"));
    }
    if (!temArquivo || existeLinha(QStringLiteral("NCMIMPOSTO"), QStringLiteral("nro_ncm = 0 and nro_ncm_str = :m"),
                                   {{QStringLiteral("m"), QLatin1String(kMarcaNcmEstados)}}))
        return;
    avisa(QStringLiteral("Alteracao NCM Imposto para estados concluida.\r\nserá criada a lista de impostos sub dividadas por "
                         "estados.\r\nAguarde até o processo ser concluido."));
    createNcmImposto_Estadual_txt();
}

// Loads the states one after another, so a state without a file is noted and doesn't stop the
// rest. The file of RS is tested again because this method doesn't rely on passoNcmEstados having
// done so.
void EstruturaNfe::createNcmImposto_Estadual_txt()
{
    if (!QFile::exists(arquivo(arquivoEstado(QStringLiteral("RS"))))) {
        avisa(QStringLiteral("Esta faltando o arquivo ...\\Tabela_impostos\\TabelaIBPTaxRS14.2.a.csv e mais dos outros estados, "
                             "para execução do processo de atualização."));
        return;
    }
    QStringList faltando, recusadas;
    for (const char* uf : kEstados) {
        const QString nome = arquivoEstado(QLatin1String(uf));
        bool achou = false;
        const QStringList linhas = linhasArquivoReferencia(arquivo(nome), &achou);
        if (!achou) {
            faltando << QLatin1String(uf);
            continue;
        }
        // The numeric state code goes to C_UF and is half of the key used below to recognise a row
        // already loaded; the letters go to X_UF.
        const int estado = TabelasIbge::BuscaEstado(0, QLatin1String(uf)).toInt();
        if (rotulo) rotulo(QStringLiteral("Importando NCM imposto de: ") + nome + QString(13, QLatin1Char(' ')));
        LiberaMemoria();
        if (progresso) progresso(1000, 0);
        for (qsizetype i = 1; i < linhas.size(); ++i) {
            if (progresso) progresso(1000, int(i % 1000));
            if (i % 1000 == 0) {
                commit();
                LiberaMemoria();
                if (rotulo) rotulo(QStringLiteral("Importando NCM imposto de:") + nome + QStringLiteral("   : ") + QString::number(i));
            }
            const QStringList f = linhas[i].split(QLatin1Char(';'));
            const QString digitos = SoNumeros(f.value(0));
            // Code 0 belongs to the marker rows, so a line that would produce it is passed over
            // without a report, as is one with no digits.
            if (digitos.isEmpty() || digitos.toLongLong() <= 0) continue;
            vk::Decimal nac, imp, est;
            // The rates sit one field further on than in the national file: 4 national, 5 imported
            // and 6 for the state.
            if (digitos.size() > 9 || !taxa(f.value(4), &nac) || !taxa(f.value(5), &imp) || !taxa(f.value(6), &est)) {
                recusadas << QStringLiteral("%1 %2").arg(nome).arg(i + 1);
                continue;
            }
            const qint64 ncm = digitos.toLongLong();
            // The look-up needs the state as well as the code, since the same NCM occurs once for
            // each state. It also lets a load stopped half-way resume without doubling the rows
            // already committed.
            if (existeLinha(QStringLiteral("NCMIMPOSTO"), QStringLiteral("c_uf = :u and nro_ncm = :n"),
                            {{QStringLiteral("u"), estado}, {QStringLiteral("n"), ncm}}))
                continue;
            vk::db::Query q(m_nfe.dtbNFE, &m_nfe.ibtNFE);
            q.setSql(QStringLiteral("INSERT INTO NCMIMPOSTO (NRO_NCM, NRO_NCM_STR, C_UF, X_UF, ALIQ_NAC, ALIQ_IMP, ALIQ_EST) "
                                    "VALUES (:n, :s, :u, :x, :a, :b, :c)"));
            q.setParams({{QStringLiteral("n"), ncm}, {QStringLiteral("s"), PreencheZeros(ncm, 8)}, {QStringLiteral("u"), estado},
                         {QStringLiteral("x"), QLatin1String(uf)}, {QStringLiteral("a"), QVariant::fromValue(nac)},
                         {QStringLiteral("b"), QVariant::fromValue(imp)}, {QStringLiteral("c"), QVariant::fromValue(est)}});
            q.ExecSQL();
        }
        commit();
    }
    if (rotulo) rotulo(QString());
    // The marker is withheld while a state's file is missing, so the next run reads the files
    // again and adds the states that have since arrived. The second test avoids another marker
    // when the method runs after a complete load.
    if (faltando.isEmpty() && !existeLinha(QStringLiteral("NCMIMPOSTO"), QStringLiteral("nro_ncm = 0 and nro_ncm_str = :m"),
                                           {{QStringLiteral("m"), QLatin1String(kMarcaNcmEstados)}}))
        m_nfe.INSERTFILE(QStringLiteral("NCMIMPOSTO"), {"NRO_NCM", "0", "NRO_NCM_STR", QLatin1String(kMarcaNcmEstados)});
    commit();
    marca("NCM Imp por estado., ");
    if (!faltando.isEmpty())
        erros << QStringLiteral("Tabelas de NCM por estado não localizadas: %1").arg(faltando.join(QStringLiteral(", ")));
    if (!recusadas.isEmpty())
        erros << QStringLiteral("Tabelas de NCM por estado: linhas não importadas: %1").arg(recusadas.mid(0, 20).join(QStringLiteral(", ")));
}

void EstruturaNfe::passo2017()
{
    if (!QFile::exists(arquivo(QStringLiteral("Tabela_ncm_2017.TXT")))) {
        avisa(QStringLiteral("Esta faltando o arquivo Tabela_ncm_2017.TXT para execução do processo de atualização."));
        return;
    }
    // The marker here is a row with code 2017 and the text "NCM 2017", unlike the two other NCM
    // loads, which use code 0.
    if (!existeTabela(QStringLiteral("NCMIMPOSTO"))
        || existeLinha(QStringLiteral("NCMIMPOSTO"), QStringLiteral("nro_ncm = 2017 and nro_ncm_str = 'NCM 2017'"), {}))
        return;
    avisa(QStringLiteral("Alteracao NCM 2017\r\nAguarde até o processo ser concluido."));
    importaNcm2017();
    marca("NCM 2017., ");
}

void EstruturaNfe::importaNcm2017()
{
    // Tests the marker itself, because the inserts below don't check for existing rows and a
    // second pass would double them.
    if (existeLinha(QStringLiteral("NCMIMPOSTO"), QStringLiteral("nro_ncm = 2017 and nro_ncm_str = 'NCM 2017'"), {})) return;
    bool achou = false;
    const QStringList linhas = linhasArquivoReferencia(arquivo(QStringLiteral("Tabela_ncm_2017.TXT")), &achou);
    if (!achou) return;
    if (progresso) progresso(500, 0);
    for (qsizetype i = 1; i < linhas.size(); ++i) {
        if (progresso) progresso(500, int(i % 500));
        if (i % 500 == 0) LiberaMemoria();
        const QStringList f = linhas[i].split(QLatin1Char(';'));
        const QString digitos = SoNumeros(f.value(0));
        if (digitos.isEmpty() || digitos.size() > 9 || digitos.toLongLong() <= 0) continue;
        // Lines with exactly this text in the third field are left out. It is a comparison of
        // text, not of dates, so the same day written in another way would be loaded.
        if (f.value(2).trimmed() == QLatin1String("31/03/2017")) continue;
        // Only the code and the fixed "AT" in X_UF are given here, with no rates. No commit falls
        // between these rows and the marker, so a failure before the end doesn't leave part of the
        // list to be loaded a second time.
        m_nfe.INSERTFILE(QStringLiteral("NCMIMPOSTO"), {"NRO_NCM", PreencheZeros(digitos.toLongLong(), 8), "X_UF", "AT"});
    }
    m_nfe.INSERTFILE(QStringLiteral("NCMIMPOSTO"), {"NRO_NCM", "2017", "NRO_NCM_STR", "NCM 2017"});
    commit();
}

void EstruturaNfe::normalizaCnpj()
{
    // The emitter's number masked by its kind, as the settings window saves it: a company's CNPJ,
    // a person's CPF (TIPO_EMI other than "J").
    const auto linhas = m_nfe.linhas(QStringLiteral("CONFIGNFE"), QStringLiteral("1=1"), {}, {},
                                     QStringLiteral("RDB$DB_KEY CHAVE_LINHA, CNPJ_EMI, TIPO_EMI"));
    for (const QVariantMap& l : linhas) {
        const QString atual = l.value(QStringLiteral("CNPJ_EMI")).toString();
        const QString digitos = SoNumeros(atual);
        if (digitos.isEmpty()) continue;
        // An empty TIPO_EMI counts as a company, the same as "J"; only another non-empty value
        // selects the CPF mask.
        const bool pessoa = !l.value(QStringLiteral("TIPO_EMI")).toString().isEmpty()
                            && l.value(QStringLiteral("TIPO_EMI")).toString() != QLatin1String("J");
        const QString mascarado = FormataMascara(digitos, pessoa ? QStringLiteral("CPF") : QStringLiteral("CNPJ"));
        // Rows already masked are left alone, so repeating the chain writes nothing for them.
        if (mascarado == atual) continue;
        m_nfe.UPDATEFILE(QStringLiteral("CONFIGNFE"), QStringLiteral("CNPJ_EMI = :c"), QStringLiteral("RDB$DB_KEY = :k"),
                         {{QStringLiteral("c"), mascarado}, {QStringLiteral("k"), l.value(QStringLiteral("CHAVE_LINHA"))}});
    }
    commit();
}

// Compares the whole description with the database and creates what is lacking. It adds columns
// without filling them, so it has to stay after the steps that do: run earlier, it would make
// campoNovo find COD_FILIAL or MODELO_NF present and skip their values.
void EstruturaNfe::completaEstrutura()
{
    static const QRegularExpression nomeIndice(QStringLiteral("INDEX (\\S+) ON (\\S+) "));
    for (const vk::schema::TableDef& t : vk::schema::structure().tables) {
        if (t.db != DbKind::Danfe) continue;
        const QString tabela = QLatin1String(t.name);
        if (!existeTabela(tabela)) {
            // criaTabela also makes the indexes and includes all the columns, so there is nothing
            // to compare for a table just created.
            criaTabela(tabela);
            AtualizacoesExecutadas += QStringLiteral("Tabela ") + tabela + QStringLiteral(", ");
            continue;
        }
        // The table's columns in one read: the start runs this on every table of the database.
        QSet<QString> campos;
        for (const QVariantMap& l : m_nfe.linhas(QStringLiteral("RDB$RELATION_FIELDS"), QStringLiteral("RDB$RELATION_NAME = :t"),
                                                 {{QStringLiteral("t"), tabela.toUpper()}}, {}, QStringLiteral("RDB$FIELD_NAME")))
            campos.insert(l.value(QStringLiteral("RDB$FIELD_NAME")).toString().trimmed());
        // The description's names are raised to capitals to match the system table, whose names
        // were trimmed of their padding on being read.
        for (const vk::schema::ColumnDef& c : t.columns)
            if (!campos.contains(QString::fromLatin1(c.name).toUpper())) {
                adicionaCampo(tabela, QLatin1String(c.name));
                AtualizacoesExecutadas += tabela + QLatin1Char('.') + QLatin1String(c.name) + QStringLiteral(", ");
            }
    }
    // Indexes and sequences wait until all tables have been gone through, since an index may cover
    // a column added in the loop above.
    for (const QString& sql : vk::schema::structureStatements(DbKind::Danfe)) {
        const QRegularExpressionMatch m = nomeIndice.match(sql);
        if (sql.startsWith(QLatin1String("CREATE SEQUENCE "))) {
            // "CREATE SEQUENCE " is 16 characters long, so what follows is the name: "CREATE
            // SEQUENCE GERA_ID_CTE" leaves GERA_ID_CTE.
            const QString gerador = sql.mid(16).trimmed();
            if (!existeGerador(gerador)) {
                ddl(sql);
                AtualizacoesExecutadas += gerador + QStringLiteral(", ");
            }
        } else if (m.hasMatch() && !existeIndice(m.captured(1))) {
            ddl(sql);
            AtualizacoesExecutadas += QStringLiteral("Indice ") + m.captured(1) + QStringLiteral(", ");
        }
    }
}

// Rebuilds two tables from the description, and the rows they held are lost. Both drops are issued
// without testing that the tables exist, so the method expects a database where they do;
// tabelaNova then finds them gone and creates them again with their indexes.
void EstruturaNfe::ajustaSped1_2()
{
    ddl(QStringLiteral("drop Table EFDPC491495"));
    ddl(QStringLiteral("drop Table EFDPC170"));
    tabelaNova(QStringLiteral("EFDPC491495"), "Sped 1, ");
    tabelaNova(QStringLiteral("EFDPC170"), "Sped 2, ");
}

// Creates a database in the state from which the chain starts: three tables without the columns
// that the chain adds itself. It works on a connection of its own, opened and closed here, and
// leaves the remaining tables to Executa_as_Atiualizacao.
void EstruturaNfe::criaBancoDeFabrica(const vk::db::ConnectParams& params)
{
    vk::db::Database::create(params, QStringLiteral("WIN1252"));
    vk::db::Database db;
    db.connect(params);
    for (const char* nome : {"CONFIGNFE", "DANFENFE", "GERADOR"}) {
        // The three names must be in the Danfe description, as their columns are read straight
        // from the result.
        const vk::schema::TableDef* t = descricao(QLatin1String(nome));
        QStringList colunas;
        // GERADOR has no list of later columns, so it is created with all its described ones;
        // CONFIGNFE and DANFENFE lose those named in camposAdicionadosPelaCadeia.
        for (const vk::schema::ColumnDef& c : t->columns)
            if (!camposAdicionadosPelaCadeia(QLatin1String(nome)).contains(QLatin1String(c.name)))
                colunas << QStringLiteral("%1 %2").arg(QLatin1String(c.name), QLatin1String(c.type));
        db.executeImmediate(QStringLiteral("CREATE TABLE %1 (%2)").arg(QLatin1String(nome), colunas.join(QStringLiteral(", "))));
    }
    // These index names count as present in later runs, because criaIndices and completaEstrutura
    // compare by name only; further described indexes are added by them.
    db.executeImmediate(QStringLiteral("CREATE INDEX CONFIGNFE_A ON CONFIGNFE (NOM_EMI)"));
    db.executeImmediate(QStringLiteral("CREATE INDEX DANFENFE_A ON DANFENFE (CHAVE_NFE)"));
    db.executeImmediate(QStringLiteral("CREATE INDEX DANFENFE_B ON DANFENFE (NRO_NOTA, SERIE_NOTA)"));
    db.executeImmediate(QStringLiteral("INSERT INTO GERADOR (CODIGO) VALUES (1)"));
    db.disconnect();
}

} // namespace vk::nfe
