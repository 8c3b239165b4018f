#include "EscritorEfd.h"

#include <taxfiles/sped/rules/dtmSped.h>

#include <data/dtmNFE.h>
#include <platform/db/DbError.h>
#include <platform/db/EngineError.h>
#include <platform/db/Query.h>

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <QFile>

namespace vk::sped {

ExecucaoEmAndamento::ExecucaoEmAndamento() : std::runtime_error(kMsgExecucaoEmAndamento) {}

namespace {

// The plain form of the characters Windows-1252 adds to ISO 8859-1 and of a few common others.
QByteArray formaSimples(char32_t c)
{
    switch (c) {
    case 0x2018: case 0x2019: case 0x201A: case 0x201B: case 0x2032: return "'";
    case 0x201C: case 0x201D: case 0x201E: case 0x2033: return "\"";
    case 0x2010: case 0x2011: case 0x2012: case 0x2013: case 0x2014: case 0x2015: case 0x2212: case 0x2022: return "-";
    case 0x2026: return "...";
    case 0x2039: return "<";
    case 0x203A: return ">";
    case 0x2020: case 0x2021: return "+";
    case 0x2030: return "%";
    case 0x2122: return "TM";
    case 0x20AC: return "EUR";
    case 0x0152: return "OE";
    case 0x0153: return "oe";
    case 0x0192: return "f";
    case 0x02C6: return "^";
    case 0x02DC: return "~";
    default: break;
    }
    // A letter with marks the set lacks (Š, ž, Ÿ, ő...): the letter alone.
    QByteArray r;
    const QString d = QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_KD);
    for (const char32_t k : d.toUcs4())
        if (k >= 0x20 && k < 0x7F) r += char(k);
    return r.isEmpty() ? QByteArray("?") : r;
}

} // namespace

QByteArray textoLatin1(const QString& texto)
{
    QByteArray r;
    r.reserve(texto.size());
    for (const char32_t c : texto.toUcs4()) {
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F))
            r += ' '; // a line break inside a field would break the file's lines
        else if (c <= 0xFF)
            r += char(c);
        else
            r += formaSimples(c);
    }
    return r;
}

EscritorEfd::EscritorEfd(TdtmSped& sped) : m_sped(sped) {}

EscritorEfd::~EscritorEfd()
{
    try {
        Close_File();
    } catch (const std::exception&) {
    }
}

void EscritorEfd::tomaVez()
{
    if (m_vezTx) return;
    TdtmNFE& nfe = m_sped.nfe();
    nfe.dtmConectBanco(true);
    auto db = std::make_unique<vk::db::Database>();
    vk::db::ConnectParams p = nfe.dtbNFE.params();
    p.lockTimeout = 0; // a second workstation is told at once, never kept waiting
    db->connect(p);
    // The run's lock row (its table is in the fiscal database's structure), written when missing.
    {
        vk::db::Transaction curta(*db);
        vk::db::Query linha(*db,
                            QStringLiteral("INSERT INTO EFD_VEZ (CODIGO) SELECT 1 FROM RDB$DATABASE "
                                           "WHERE NOT EXISTS (SELECT 1 FROM EFD_VEZ)"),
                            {}, &curta);
        linha.ExecSQL();
        (void)curta.commit();
    }
    auto tx = std::make_unique<vk::db::Transaction>(*db);
    try {
        vk::db::Query trava(*db, QStringLiteral("UPDATE EFD_VEZ SET CODIGO = CODIGO"), {}, tx.get());
        trava.ExecSQL();
    } catch (const vk::db::DbError& e) {
        tx->rollback();
        db->disconnect();
        if (e.isLockConflict()) throw ExecucaoEmAndamento();
        throw;
    }
    m_vezDb = std::move(db);
    m_vezTx = std::move(tx);
    m_declarada = std::make_unique<TransacaoCurta>(nfe, "tabelas de trabalho da escrituracao");
}

void EscritorEfd::largaVez()
{
    if (!m_vezTx) return;
    m_declarada.reset();
    try {
        m_vezTx->rollback();
        m_vezDb->disconnect();
    } catch (const std::exception&) {
    }
    m_vezTx.reset();
    m_vezDb.reset();
}

void EscritorEfd::Open_File()
{
    Close_File();
    tomaVez();
    m_sped.nfe().dtmConectBanco(true);
    registros.abreTodos();
    m_contadores.clear();
    m_pendentes.clear();
    m_linhas = 0;
    m_posicao = 0;
    for (const char* t : {"EFDP0200", "EFDCONSOLIDA", "EFDCTBLOCO", "EFDPCC190", "EFDPC491495", "EFDPC170"})
        m_sped.DeleteRegistro(QLatin1String(t), QStringLiteral("1=1"));
}

void EscritorEfd::Close_File()
{
    registros.fechaTodos();
    for (vk::db::Query* q : {&m_sped.qrySelect1, &m_sped.qrySelect2, &m_sped.qrySelect3}) q->Close();
    m_guarda.reset();
    AbandonaArquivo();
    largaVez();
}

QString EscritorEfd::cp(const QString& texto, int tamanho)
{
    QString r = texto.left(tamanho).trimmed();
    r.replace(QLatin1Char('|'), QLatin1Char('/'));
    return r;
}

void EscritorEfd::Porcento(QChar modo)
{
    if (modo == QLatin1Char('Z')) {
        m_posicao = 0;
        if (progresso) progresso(modo, 0, m_linhas);
        return;
    }
    ++m_linhas;
    if (++m_posicao >= 500) {
        m_posicao = 0;
        // The staged rows are kept every 500 steps.
        gravaLinhasDoBloco9();
        m_sped.dtmSpedCommit().exige();
    }
    if (progresso && !progresso(modo, m_posicao, m_linhas)) throw ExecucaoCancelada();
}

QString EscritorEfd::ContaBloco(const QString& registro)
{
    Porcento(QLatin1Char('C'));
    ++m_pendentes[registro];
    return Separador + registro;
}

void EscritorEfd::guardaLinha(const QString& chave, const QString& linha, int nReg)
{
    if (!m_guarda) {
        TdtmNFE& nfe = m_sped.nfe();
        m_guarda = std::make_unique<vk::db::Query>(nfe.dtbNFE, &nfe.ibtNFE);
        m_guarda->setSql(QStringLiteral("insert into EFDCONSOLIDA (CHAVE, LINE, N_REG) values (:c, cast(:l as varchar(8191) character set win1252), :n)"));
    }
    // Bound in the statement's order: each value goes straight to its place.
    m_guarda->setParam(QStringLiteral("c"), chave);
    m_guarda->setParam(QStringLiteral("l"), linha);
    m_guarda->setParam(QStringLiteral("n"), nReg);
    m_guarda->ExecSQL();
}

void EscritorEfd::gravaLinhasDoBloco9()
{
    // One statement per register and step, not one per line: a month's file has tens of
    // thousands of lines, and the table still holds one row per line.
    TdtmNFE& nfe = m_sped.nfe();
    for (const auto& [registro, linhas] : m_pendentes) {
        for (int feitas = 0; feitas < linhas;) {
            // A recursive select goes at most 1,024 levels deep.
            const int n = std::min(linhas - feitas, 1000);
            vk::db::Query q(nfe.dtbNFE,
                            QStringLiteral("INSERT INTO EFDCTBLOCO (COD_BLOCO, NLINE) WITH RECURSIVE L (I) AS "
                                           "(SELECT 1 FROM RDB$DATABASE UNION ALL SELECT I + 1 FROM L WHERE I < :n) "
                                           "SELECT CAST(:registro AS VARCHAR(4)), 1 FROM L"),
                            {{QStringLiteral("n"), n}, {QStringLiteral("registro"), registro}}, &nfe.ibtNFE);
            q.ExecSQL();
            feitas += n;
        }
    }
    m_pendentes.clear();
}

void EscritorEfd::escreveBloco9(bool comProgresso, const QStringList& blocosDoTotal)
{
    gravaLinhasDoBloco9();
    m_sped.dtmSpedCommit().exige();
    int& b9 = contador(QStringLiteral("9"));
    b9 = 1;
    EscreveLinha(ContaBloco(QStringLiteral("9001")) + Separador + QStringLiteral("0") + Separador);
    gravaLinhasDoBloco9();
    vk::db::Query& q = m_sped.qrySelect1;
    q.Close();
    q.setSql(QStringLiteral("select t2.cod_bloco,"));
    q.addLine(QStringLiteral("( select sum( s.nline ) from efdctbloco s where s.cod_bloco = t2.cod_bloco )  nLine"));
    q.addLine(QStringLiteral("from ( select distinct t1.cod_bloco"));
    q.addLine(QStringLiteral("          from efdctbloco t1 ) t2"));
    q.addLine(QStringLiteral("order by t2.cod_bloco"));
    int n = 0;
    const QString s = Separador;
    for (q.Open(); !q.Eof(); q.Next()) {
        if (comProgresso) Porcento(QLatin1Char('C'));
        ++b9;
        ++n;
        EscreveLinha(s + QStringLiteral("9900") + s + q.value(0).toString().trimmed() + s + QString::number(q.value(1).toLongLong()) + s);
    }
    q.Close();
    EscreveLinha(s + QStringLiteral("9900") + s + QStringLiteral("9900") + s + QString::number(n + 3) + s);
    EscreveLinha(s + QStringLiteral("9900") + s + QStringLiteral("9990") + s + QStringLiteral("1") + s);
    EscreveLinha(s + QStringLiteral("9900") + s + QStringLiteral("9999") + s + QStringLiteral("1") + s);
    b9 += 3;
    EscreveLinha(s + QStringLiteral("9990") + s + QString::number(n + 6) + s);
    b9 = n + 6;
    int total = n + 6;
    for (const QString& b : blocosDoTotal) total += contador(b);
    EscreveLinha(s + QStringLiteral("9999") + s + QString::number(total) + s);
}

void EscritorEfd::Line9999()
{
    // Block I (the financial institutions' block of the later layouts) counts like the others.
    escreveBloco9(true, {QStringLiteral("0"), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"),
                         QStringLiteral("F"), QStringLiteral("I"), QStringLiteral("M"), QStringLiteral("P"), QStringLiteral("1")});
}

void EscritorEfd::Line9999Fc()
{
    QStringList todos;
    for (const char* b : {"0", "A", "B", "C", "D", "E", "F", "G", "H", "K", "M", "P", "1"}) todos << QLatin1String(b);
    escreveBloco9(false, todos);
}

QString EscritorEfd::caminhoArquivo(const QString& pasta, const QString& nome)
{
    if (pasta.isEmpty() || pasta.endsWith(QLatin1Char('/')) || pasta.endsWith(QLatin1Char('\\'))) return pasta + nome;
    return pasta + QLatin1Char('/') + nome;
}

namespace {

// A file that could not be created or written, for the user: by its cause (a full disk, a
// read-only one, no right to write) with what to do; the system's own words go to the log only.
std::runtime_error falhaDeGravacao(const char* acao, const QString& caminho, const QString& erroDoSistema)
{
    qWarning("Arquivo do SPED %s: %s", qUtf8Printable(caminho), qUtf8Printable(erroDoSistema));
    const QString pasta = QFileInfo(caminho).absolutePath();
    QString causa = vk::db::fileWriteFault(pasta, erroDoSistema);
    if (causa.isEmpty())
        causa = QStringLiteral("Confira se a pasta %1 existe e se há espaço livre no disco, e tente novamente.")
                    .arg(QDir::toNativeSeparators(pasta));
    return std::runtime_error(QStringLiteral("Não foi possível %1 o arquivo %2. ")
                                  .arg(QLatin1String(acao), QDir::toNativeSeparators(caminho))
                                  .append(causa)
                                  .toStdString());
}

} // namespace

void EscritorEfd::CriaArquivo(const QString& caminho)
{
    AbandonaArquivo();
    // What an older version kept beside the file while it waited for its commit, left by a stop.
    const QFileInfo destino(caminho);
    QFile::remove(destino.dir().filePath(QLatin1Char('.') + destino.fileName() + QStringLiteral(".anterior")));
    auto f = std::make_unique<QSaveFile>(caminho);
    f->setDirectWriteFallback(false);
    if (!f->open(QIODevice::WriteOnly)) throw falhaDeGravacao("criar", caminho, f->errorString());
    m_arquivo = std::move(f);
    m_caminho = caminho;
}

void EscritorEfd::EscreveLinha(const QString& linha)
{
    if (!m_arquivo) throw std::runtime_error("O arquivo do SPED não está aberto.");
    const QByteArray dados = textoLatin1(linha) + "\r\n";
    if (m_arquivo->write(dados) != dados.size()) {
        const QString erro = m_arquivo->errorString();
        AbandonaArquivo();
        throw falhaDeGravacao("gravar", m_caminho, erro);
    }
}

void EscritorEfd::FechaArquivo()
{
    if (!m_arquivo) return;
    // The lines kept in the file's buffer are written first, and their failure (a disk that
    // filled) stops here: the commit alone could rename a file cut short into its place.
    if (!m_arquivo->flush()) {
        const QString erro = m_arquivo->errorString();
        AbandonaArquivo();
        throw falhaDeGravacao("gravar", m_caminho, erro);
    }
    const bool ok = m_arquivo->commit();
    const QString erro = m_arquivo->errorString();
    m_arquivo.reset();
    if (!ok) throw falhaDeGravacao("gravar", m_caminho, erro);
}

void EscritorEfd::PoeArquivoNoLugar()
{
    if (!m_arquivo) return;
    m_anterior.reset();
    if (QFileInfo::exists(m_caminho)) {
        // Read whole before the new file takes the name: no copy beside it in the user's folder.
        QFile antigo(m_caminho);
        if (!antigo.open(QIODevice::ReadOnly)) {
            AbandonaArquivo();
            throw std::runtime_error(
                QStringLiteral("Não foi possível guardar o arquivo anterior %1.").arg(m_caminho).toStdString());
        }
        m_anterior = antigo.readAll();
        if (antigo.error() != QFileDevice::NoError) {
            m_anterior.reset();
            AbandonaArquivo();
            throw std::runtime_error(
                QStringLiteral("Não foi possível guardar o arquivo anterior %1.").arg(m_caminho).toStdString());
        }
    }
    try {
        FechaArquivo();
    } catch (...) {
        m_anterior.reset();
        throw;
    }
    m_noLugar = true;
}

void EscritorEfd::MantemArquivo()
{
    m_anterior.reset();
    m_noLugar = false;
}

void EscritorEfd::DevolveAnterior() noexcept
{
    if (!m_noLugar) return;
    m_noLugar = false;
    try {
        if (!m_anterior) {
            QFile::remove(m_caminho);
        } else {
            // Written unnamed and renamed over the new one: a stop meanwhile leaves either whole.
            QSaveFile f(m_caminho);
            f.setDirectWriteFallback(false);
            if (!f.open(QIODevice::WriteOnly) || f.write(*m_anterior) != m_anterior->size() || !f.flush() || !f.commit())
                qWarning("Arquivo anterior não devolvido: %s", qUtf8Printable(m_caminho));
        }
    } catch (...) {
    }
    m_anterior.reset();
}

void EscritorEfd::AbandonaArquivo()
{
    if (!m_arquivo) return;
    m_arquivo->cancelWriting();
    m_arquivo.reset();
}

} // namespace vk::sped
