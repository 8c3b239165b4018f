// Reference loads of the upgrade (NCM, CEST, benefit-code relation) and the special actions of
// the upgrade form. Values read from files reach the database as parameters.
#include "AtualizacaoDados.h"
#include "TrabalhoDeEstrutura.h"

#include <data/RecordApi.h>
#include <platform/db/Query.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

namespace vk::schema {

namespace {

// The result can be empty, which the callers use to spot blank or malformed lines. A dotted code
// such as "0101.21.00" becomes "01012100", so its length can then be compared with eight or two.
QString soDigitos(const QString& texto)
{
    QString out;
    for (QChar c : texto)
        if (c.isDigit()) out += c;
    return out;
}

// "0" followed by characters 2 and 3 of a CST, as an integer (empty or not a number: 0).
int numeroCst(const QString& cst)
{
    bool ok = false;
    // The "0" in front keeps an empty remainder a valid number. "060" leaves "60" and gives 60,
    // and so does "260", because the first character is dropped. A text of two characters such as
    // "10" keeps just its last one and gives 0.
    const int n = (QStringLiteral("0") + cst.mid(1, 2).trimmed()).toInt(&ok);
    return ok ? n : 0;
}

// The lines of a reference file. The files are written by Windows tools: UTF-8 when they decode
// as such, else Windows-1252.
QStringList linhasArquivo(const QString& caminho)
{
    QFile f(caminho);
    // A file that cannot be opened gives an empty list, the same as one without lines, so callers
    // that must tell a missing file check for it beforehand.
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = f.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    // The result must be a QString at this point: the decoder works lazily, and its error state is
    // known only after the conversion has taken place.
    QString texto = utf8.decode(bytes);
    if (utf8.hasError()) texto = QStringDecoder("windows-1252").decode(bytes);
    // The pair CR LF stands first in the pattern so that a Windows line end counts as one break,
    // not two. A line break at the end of the file yields a last empty line, which the loads skip
    // because it holds no digits.
    return texto.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
}

// "0100100" -> "01.001.00".
QString cestPontuado(const QString& codigo)
{
    const QString d = soDigitos(codigo);
    // Seven digits fill the 2, 3 and 2 digit groups exactly. A code of another length goes back
    // trimmed but otherwise as it came, not padded.
    if (d.size() != 7) return codigo.trimmed();
    return d.left(2) + QLatin1Char('.') + d.mid(2, 3) + QLatin1Char('.') + d.mid(5, 2);
}

} // namespace

// Walks the products joined to their NF-e and NFC-e tax profiles and writes the benefit codes per
// product and CST. It adds rows without removing old ones, so a full rebuild has to empty the
// table first, as btnCbenef does.
void AtualizacaoDados::gravar_cBenef_tabela()
{
    const TrabalhoDeEstrutura estrutura;
    RecordApi& m = principal();
    vk::db::Query q(m.mainDb);
    q.setSql(QStringLiteral("Select m.cod_red, m.cod_tri_icm, m.cod_tri_nfce, m.cBenef,\n"
                            " t1.cst cst_nfe, t1.cbenef cbenef_Nfe  ,\n"
                            " t2.cst cst_nfce, t2.cbenef cbenef_Nfce\n"
                            " from mercadorias m\n"
                            " left join tributos_icm t1 on t1.cod_trib = m.cod_tri_icm\n"
                            " left join tributos_icm t2 on t2.cod_trib = m.cod_tri_nfce\n"
                            " order by m.cod_red"));
    q.Open();
    // Leaves before the block is opened, so an empty product table does not leave an open block
    // behind.
    if (q.Eof()) return;
    m.INSERTFILE_EM_BLOCO(QStringLiteral("Abre Bloco"));
    const QString tabela = QStringLiteral("Mercadoria_x_cBenef");
    for (; !q.Eof(); q.Next()) {
        const QString codigo = q.FieldByName(QStringLiteral("cod_red")).AsString();
        QString nfe = q.FieldByName(QStringLiteral("cbenef_Nfe")).AsString().trimmed();
        QString nfce = q.FieldByName(QStringLiteral("cbenef_Nfce")).AsString().trimmed();
        const QString proprio = q.FieldByName(QStringLiteral("cBenef")).AsString().trimmed();
        // A benefit code on the product itself takes the place of both profile codes, even where
        // the profiles have their own.
        if (!proprio.isEmpty()) nfe = nfce = proprio;
        if (nfe.isEmpty() && nfce.isEmpty()) continue;
        const int cstNfe = numeroCst(q.FieldByName(QStringLiteral("cst_nfe")).AsString());
        const int cstNfce = numeroCst(q.FieldByName(QStringLiteral("cst_nfce")).AsString());
        // The comparison is by number without the first character, so "060" and "260" count as the
        // same CST and share one row holding both codes.
        if (cstNfe == cstNfce) {
            m.INSERTFILE_EM_BLOCO(tabela, {QStringLiteral("Cod_mer"), codigo, QStringLiteral("cod_cst"), QString::number(cstNfe),
                                           QStringLiteral("cBenef_nfe"), nfe, QStringLiteral("cBenef_nfce"), nfce});
        } else {
            // Different CSTs need a row each, with just the column of its own document filled:
            // "020" for NF-e and "060" for NFC-e give a row for 20 with cBenef_nfe and a row for
            // 60 with cBenef_nfce. One of the two codes may be empty here, since the check above
            // skips the product only when both are.
            m.INSERTFILE_EM_BLOCO(tabela, {QStringLiteral("Cod_mer"), codigo, QStringLiteral("cod_cst"), QString::number(cstNfe),
                                           QStringLiteral("cBenef_nfe"), nfe});
            m.INSERTFILE_EM_BLOCO(tabela, {QStringLiteral("Cod_mer"), codigo, QStringLiteral("cod_cst"), QString::number(cstNfce),
                                           QStringLiteral("cBenef_nfce"), nfce});
        }
    }
    q.Close();
    m.INSERTFILE_EM_BLOCO(QStringLiteral("Fecha Bloco"));
    commit(m);
}

// Deletes the codes one by one and commits once at the end. With no hook set the list is empty and
// no row is deleted. Products holding a deleted code are not touched here;
// Reprocessa_ncm_mercadorias is what clears them.
void AtualizacaoDados::Atualiza_ncm_2020()
{
    RecordApi& m = principal();
    const QList<qint64> encerrados = ganchos.ncmEncerrados ? ganchos.ncmEncerrados() : QList<qint64>{};
    for (qint64 codigo : encerrados)
        m.DeleteRegistro(QStringLiteral("NCM"), QStringLiteral("cod_ncm = :c"), {{QStringLiteral("c"), codigo}});
    commit(m);
}

// The NCM file: a heading line, then "code;description;date" (further fields ignored). Codes of
// eight digits are NCM codes, codes of two digits the chapters (NCM_GEN); others are headings of
// the levels between and are not kept.
void AtualizacaoDados::reimportaNcm(const QString& arquivo, bool avisa)
{
    const QString caminho = QDir(pastaPrograma).filePath(arquivo);
    if (!QFile::exists(caminho)) {
        // Without the file the tables are kept as they are.
        if (avisa) mostra(QStringLiteral("Falta arquivo: ") + caminho);
        return;
    }
    if (avisa)
        mostra(QStringLiteral("Importação de Codigos NCM atualizados, este processo poderá demorar alguns minutos.\n") + arquivo);
    RecordApi& m = principal();
    // Both tables are emptied before the file is read, and the commit comes after the last insert,
    // so the deletes and the new rows belong to the same work.
    exec(m, QStringLiteral("DELETE FROM NCM_GEN"));
    exec(m, QStringLiteral("DELETE FROM NCM"));
    vk::db::Query ncm(m.mainDb);
    ncm.setSql(QStringLiteral("INSERT INTO NCM (cod_gen, cod_ncm, nom_ncm, ncm_at) VALUES (:g, :n, :d, '1')"));
    vk::db::Query gen(m.mainDb);
    gen.setSql(QStringLiteral("INSERT INTO NCM_GEN (cod_gen, nom_gen) VALUES (:g, :d)"));
    const QStringList linhas = linhasArquivo(caminho);
    // Starts at 1 to pass over the heading line.
    for (int i = 1; i < linhas.size(); ++i) {
        const QStringList campos = linhas[i].split(QLatin1Char(';'));
        // value() gives an empty text for a field the line lacks, so short and blank lines fall
        // through both length checks below without an insert.
        const QString codigo = soDigitos(campos.value(0));
        const QString descricao = campos.value(1).trimmed().left(60);
        if (codigo.size() == 8) {
            // The chapter is the first two digits of the code: "01012100" is stored with cod_gen 1
            // and cod_ncm 1012100. The leading zero goes because the values are sent as numbers,
            // which matches the chapter number taken from the two-digit lines.
            ncm.setParam(QStringLiteral("g"), codigo.left(2).toInt());
            ncm.setParam(QStringLiteral("n"), codigo.toLongLong());
            ncm.setParam(QStringLiteral("d"), descricao);
            ncm.ExecSQL();
        } else if (codigo.size() == 2) {
            gen.setParam(QStringLiteral("g"), codigo.toInt());
            gen.setParam(QStringLiteral("d"), descricao);
            gen.ExecSQL();
        }
    }
    commit(m);
}

void AtualizacaoDados::Reimportar_Tabela_NCM_2016_TXT() { reimportaNcm(QStringLiteral("Tabela_ncm_2016.TXT")); }

void AtualizacaoDados::Reimportar_Tabela_NCM_2017_TXT() { reimportaNcm(QStringLiteral("Tabela_ncm_2017.TXT")); }

// The CEST file: a heading line, then "cest;first NCM;last NCM;description;segment;segment name"
// (the last NCM empty for a single code). The rows of 2018 are replaced.
int AtualizacaoDados::Importa_Tabela_Cest_2018() { return importaCest2018(true); }

int AtualizacaoDados::importaCest2018(bool avisa)
{
    const QString caminho = QDir(pastaPrograma).filePath(QStringLiteral("Tabela_cest_2018.TXT"));
    if (!QFile::exists(caminho)) {
        if (avisa) mostra(QStringLiteral("Falta arquivo: ") + caminho);
        return 0;
    }
    RecordApi& m = principal();
    // Rows of other years stay, and removing those of 2018 first lets the load run again without
    // doubling them.
    exec(m, QStringLiteral("DELETE FROM CEST WHERE ano_cest = '2018'"));
    vk::db::Query q(m.mainDb);
    // The first NCM fills both cod_ncm_in and cod_ncm, so cod_ncm holds the start of the range.
    q.setSql(QStringLiteral("INSERT INTO CEST (ano_cest, cod_cest, cod_ncm_in, cod_ncm_fim, cod_ncm, nom_cest, cod_seg, nom_seg) "
                            "VALUES ('2018', :cest, :ini, :fim, :ini, :nome, :seg, :nomeseg)"));
    const QStringList linhas = linhasArquivo(caminho);
    int lidas = 0;
    for (int i = 1; i < linhas.size(); ++i) {
        const QStringList c = linhas[i].split(QLatin1Char(';'));
        const QString cest = soDigitos(c.value(0));
        const QString ini = soDigitos(c.value(1));
        // A line needs a CEST and a first NCM to be usable; lines without either are left out and
        // not counted in the result.
        if (cest.isEmpty() || ini.isEmpty()) continue;
        QString fim = soDigitos(c.value(2));
        // A single code becomes a range that starts and ends on itself, so the BETWEEN in
        // Reprocessa_Cest_mercadorias_2018 matches it without a special case.
        if (fim.isEmpty()) fim = ini;
        q.setParam(QStringLiteral("cest"), cest);
        q.setParam(QStringLiteral("ini"), ini.toLongLong());
        q.setParam(QStringLiteral("fim"), fim.toLongLong());
        q.setParam(QStringLiteral("nome"), c.value(3).trimmed().left(60));
        q.setParam(QStringLiteral("seg"), soDigitos(c.value(4)).toInt());
        q.setParam(QStringLiteral("nomeseg"), c.value(5).trimmed().left(60));
        q.ExecSQL();
        ++lidas;
    }
    commit(m);
    return lidas;
}

// Gives products the CEST of the 2018 range that holds their NCM. It needs the CEST rows loaded
// first; with none it changes no product. The stored digits get their dots here, so a product
// receives "01.001.00" where the table has "0100100".
void AtualizacaoDados::Reprocessa_Cest_mercadorias_2018()
{
    RecordApi& m = principal();
    vk::db::Query q(m.mainDb);
    q.setSql(QStringLiteral("SELECT cod_cest, cod_ncm_in, cod_ncm_fim FROM cest WHERE ano_cest = '2018'"));
    q.Open();
    struct Faixa {
        QString cest;
        qint64 ini, fim;
    };
    // The ranges are collected and the query closed before the updates start, so no cursor is open
    // while products are changed.
    QList<Faixa> faixas;
    for (; !q.Eof(); q.Next())
        faixas.append({cestPontuado(q.value(0).toString()), q.value(1).toLongLong(), q.value(2).toLongLong()});
    q.Close();
    // Only products with an empty CEST are filled. A code already there is kept, and where ranges
    // overlap the first one applied stays, because later updates no longer find the field empty.
    for (const Faixa& f : faixas)
        exec(m, QStringLiteral("UPDATE mercadorias SET cod_cest = :cest WHERE cod_ncm BETWEEN :ini AND :fim "
                               "AND (cod_cest IS NULL OR cod_cest = '')"),
             {{QStringLiteral("cest"), f.cest}, {QStringLiteral("ini"), f.ini}, {QStringLiteral("fim"), f.fim}});
    commit(m);
}

// Sets to 0 the product codes that are absent from NCM. It has to run after that table is loaded:
// against an empty NCM every product code would be cleared.
void AtualizacaoDados::Reprocessa_ncm_mercadorias()
{
    RecordApi& m = principal();
    exec(m, QStringLiteral("UPDATE mercadorias m SET m.cod_ncm = 0 WHERE m.cod_ncm IS NOT NULL AND m.cod_ncm <> 0 "
                           "AND NOT EXISTS (SELECT 1 FROM ncm n WHERE n.cod_ncm = m.cod_ncm)"));
    commit(m);
}

// ---- The special actions of the upgrade form ----

bool AtualizacaoDados::btnAjustaViewPdv()
{
    if (!pergunta(QStringLiteral("Atualizar View do PDV ?"), QStringLiteral("Pergunta"))) return false;
    // Read before anything else because criaViewProduto runs step 485 as if the version were 484,
    // and the old value has to be put back afterwards.
    const int versao = versaoGravada();
    // A failed drop, for instance when the view does not exist, must not stop the creation below;
    // it just shows no message.
    try {
        ddl(principal(), QStringLiteral("DROP VIEW PRODUTO"));
        commit(principal());
        avisa(QStringLiteral("Drop View com sucesso"), QStringLiteral("Mensagem"));
    } catch (const std::exception&) {
    }
    criaViewProduto();
    // A step's error is kept in m_falhas and not thrown, so this is how success is told.
    if (!m_falhas.count(485)) avisa(QStringLiteral("View criada com sucesso"), QStringLiteral("Mensagem"));
    // The view action is no step: the stored version stays as it was.
    Set_Gerador_Atualizacao(versao);
    return true;
}

bool AtualizacaoDados::btnSincronizaClientes()
{
    if (!pergunta(QStringLiteral("Sincronizar todos os clientes?"), QStringLiteral("Pergunta"))) return false;
    if (ganchos.sincronizaClientes) ganchos.sincronizaClientes(QStringLiteral("todos"), QStringLiteral("0"));
    avisa(QStringLiteral("Clientes sincronizados"), QStringLiteral("Mensagem"));
    return true;
}

bool AtualizacaoDados::btnCbenef()
{
    if (!pergunta(QStringLiteral("Gravar cBenef tabela de relação. A tabela que existe será eliminada"),
                  QStringLiteral("Pergunta")))
        return false;
    // The old rows go first because gravar_cBenef_tabela only inserts; without this each run would
    // add the relation again.
    principal().DeleteRegistro(QStringLiteral("Mercadoria_x_cBenef"), QStringLiteral("cod_mer>0"));
    gravar_cBenef_tabela();
    avisa(QStringLiteral("Tabela gravada com sucesso."), QStringLiteral("Mensagem"));
    return true;
}

bool AtualizacaoDados::btnNcm2020()
{
    if (!pergunta(QStringLiteral("Atualizar tabela ncm 2020?"), QStringLiteral("Pergunta"))) return false;
    Atualiza_ncm_2020();
    avisa(QStringLiteral("Tabela atualizada com sucesso."), QStringLiteral("Mensagem"));
    return true;
}

} // namespace vk::schema
