// The automatic update against a real MariaDB catalogue: the schedule, the jobs addressed to this
// company copied once (channel 100 as a message), signatures made by the test's own key (a
// changed markup, a replayed Id or recipient list, no signature line, no key: nothing runs),
// script items run as published, the outcomes and tickets written back, and the schema
// upgrade waiting for the pending jobs.
#include "integration/update/rules/AtualizacaoWeb.h"

#include "core/rules/ConexaoLojasRede.h"
#include "data/ConfigGeral.h"
#include "data/ConfigRegrasVendas.h"
#include "platform/os/Drives.h"
#include "tests/support/BusinessFixture.h"
#include "tests/support/HttpPeer.h"
#include "tests/support/MySqlServer.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <sodium.h>

#include <memory>

using namespace vk::test;
namespace at = vk::atualizacao;

namespace {

const QString kCnpj = QStringLiteral("12345678000190");

TEST(AtualizacaoAgenda, OfficeHoursAndHolidays)
{
    struct Caso {
        QDate dia;
        QTime hora;
        bool pode;
    } casos[] = {
        {{2026, 12, 16}, {8, 29, 59}, false}, {{2026, 12, 16}, {8, 30, 0}, true},  {{2026, 12, 16}, {11, 29, 59}, true},
        {{2026, 12, 16}, {11, 30, 0}, false}, {{2026, 12, 16}, {14, 0, 0}, true},  {{2026, 12, 16}, {17, 30, 0}, false},
        {{2026, 12, 19}, {9, 0, 0}, false},   {{2026, 12, 20}, {9, 0, 0}, false},  {{2026, 9, 7}, {9, 0, 0}, false},
        {{2026, 5, 1}, {9, 0, 0}, true},      {{2026, 12, 25}, {9, 0, 0}, false},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(at::eDia_que_pode_coletar_atualizacao(QDateTime(c.dia, c.hora)), c.pode) << c.dia.toString().toStdString() << " "
                                                                                            << c.hora.toString().toStdString();
}

class AtualizacaoWeb : public BusinessFixture {
protected:
    static void SetUpTestSuite()
    {
        servidor = std::make_unique<MySqlServer>(QStringLiteral("vkq"), QStringLiteral("vkq"), QStringLiteral("senha do catalogo"));
    }
    static void TearDownTestSuite() { servidor.reset(); }
    void SetUp() override
    {
        BusinessFixture::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(servidor && servidor->ok()) << (servidor ? servidor->error().toStdString() : std::string());
        ASSERT_TRUE(servidor->sql(QStringLiteral(
            "drop table if exists atualiza_nfe, cliente, atualiza_nfe_cnpj, atendimento;"
            "create table atualiza_nfe (Id int primary key, data_at date, descricao varchar(50), memo_operacao text, memo_quem text, "
            "at_ativa int, versao_at varchar(10), release_at varchar(5));"
            "create table cliente (Id int primary key, cnpjcpf varchar(18));"
            "create table atualiza_nfe_cnpj (id_at int, at_ok varchar(100), log_ok_at int, data_execucao datetime, cnpj varchar(18));"
            "create table atendimento (idCliente int, contato varchar(60), dataAbertura date, horaAbertura time, idTipo int, idForma int, "
            "solicitacao text, idStatus int, idTecnicoAbertura int, idTecnicoConclusao int, dataConclusao date, horaConclusao time, "
            "dataCadastro date, idUsuarioCadastro int);"
            "insert into cliente values (77, '12.345.678/0001-90')")))
            << servidor->error().toStdString();
        ASSERT_EQ(sodium_init() >= 0, true);
        m_pk.resize(crypto_sign_PUBLICKEYBYTES);
        m_sk.resize(crypto_sign_SECRETKEYBYTES);
        crypto_sign_keypair(reinterpret_cast<unsigned char*>(m_pk.data()), reinterpret_cast<unsigned char*>(m_sk.data()));
        m_progAntes = vk::os::programFolder();
        vk::os::setProgramFolder(m_prog.path());
        conf(m_pk.toBase64());
        ajuste(QLatin1String(at::kChaveServidor), QStringLiteral("127.0.0.1"));
        ajuste(QLatin1String(at::kChavePorta), QString::number(servidor->port()));
        ajuste(QLatin1String(at::kChaveBanco), QStringLiteral("vkq"));
        ajuste(QLatin1String(at::kChaveUsuario), QStringLiteral("vkq"));
        ajuste(QLatin1String(at::kChaveCanal), QStringLiteral("2"));
        vk::config::regras::gravaTokenCifrado(contexto(), QLatin1String(at::kChaveSenha), QStringLiteral("senha do catalogo"));
    }
    void TearDown() override
    {
        vk::os::setProgramFolder(m_progAntes);
        BusinessFixture::TearDown();
    }
    void conf(const QByteArray& chave)
    {
        QFile f(m_prog.filePath(QStringLiteral("vorlen.conf")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[atualizacao]\nchave_publica=" + chave + "\n");
    }
    // The markup signed with the test's key for the job's fields.
    QString assina(at::Job j) const
    {
        const QByteArray texto = at::textoAssinado(j);
        QByteArray sig(crypto_sign_BYTES, 0);
        crypto_sign_detached(reinterpret_cast<unsigned char*>(sig.data()), nullptr, reinterpret_cast<const unsigned char*>(texto.constData()),
                             texto.size(), reinterpret_cast<const unsigned char*>(m_sk.constData()));
        return j.markup + QStringLiteral("\n<assinatura>\n") + QString::fromLatin1(sig.toBase64());
    }
    at::Job job(int id, const QString& markup, const QString& quem = QStringLiteral("todos"), int canal = 2)
    {
        at::Job j;
        j.id = id;
        j.markup = markup;
        j.quem = quem;
        j.canal = canal;
        j.versao = QStringLiteral("1.2.3");
        j.release = QStringLiteral("45");
        return j;
    }
    void publica(const at::Job& j, const QString& markup)
    {
        ASSERT_TRUE(servidor->sql(QStringLiteral("insert into atualiza_nfe values (%1, '2026-12-01', 'job', x'%2', x'%3', %4, '%5', '%6')")
                                      .arg(j.id)
                                      .arg(QString::fromLatin1(markup.toUtf8().toHex()), QString::fromLatin1(j.quem.toUtf8().toHex()))
                                      .arg(j.canal)
                                      .arg(j.versao, j.release)))
            << servidor->error().toStdString();
    }
    void publicaAssinado(const at::Job& j) { publica(j, assina(j)); }
    // A file on the peer with its signature at "<name>.sig" (none when `comSig` is false).
    void publicaArquivo(const HttpPeer& peer, const QString& nome, const QByteArray& conteudo, bool comSig = true)
    {
        peer.put(nome, conteudo);
        m_resumos[nome] = resumo(conteudo);
        if (!comSig) return;
        QByteArray sig(crypto_sign_BYTES, 0);
        crypto_sign_detached(reinterpret_cast<unsigned char*>(sig.data()), nullptr, reinterpret_cast<const unsigned char*>(conteudo.constData()),
                             conteudo.size(), reinterpret_cast<const unsigned char*>(m_sk.constData()));
        peer.put(nome + QStringLiteral(".sig"), sig.toBase64());
    }
    // An archive (a zip file made by Python's zipfile, published under a ".rar" address), each
    // entry holding "conteudo de <entry>".
    void publicaCompactado(const HttpPeer& peer, const QString& nome, const QStringList& entradas, bool comSig = true)
    {
        const QString arq = m_prog.filePath(QStringLiteral("origem_") + nome);
        QStringList args{QStringLiteral("-c"),
                         QStringLiteral("import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1], 'w')\n"
                                        "for e in sys.argv[2:]: z.writestr(e, 'conteudo de ' + e)\nz.close()"),
                         arq};
        args << entradas;
        ASSERT_EQ(QProcess::execute(QStringLiteral("python3"), args), 0);
        QFile f(arq);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray conteudo = f.readAll();
        f.close();
        QFile::remove(arq);
        publicaArquivo(peer, nome, conteudo, comSig);
    }
    // A file's bytes ("<ausente>" when there is none).
    static QByteArray bytes(const QString& arquivo)
    {
        QFile f(arquivo);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
    }
    static QString resumo(const QByteArray& conteudo)
    {
        return QString::fromLatin1(QCryptographicHash::hash(conteudo, QCryptographicHash::Sha256).toHex());
    }
    // A program-file line naming the file it means by the digest of what was published there.
    QString linhaExe(const HttpPeer& peer, const QString& arquivo, const QString& nome) const
    {
        return QStringLiteral("a=%1%2^d=raiz=%3^sha256=%4").arg(peer.base(), arquivo, nome, m_resumos.value(arquivo));
    }
    void poll(const QTime& hora = QTime(9, 0), bool createFileOk = true)
    {
        at::Ganchos g;
        g.limiteDownload = m_limiteDownload;
        g.paradoSegundos = m_paradoSegundos;
        g.pergunta = [this](const QString& texto) {
            m_perguntas << texto;
            return !m_respostas.isEmpty() && m_respostas.takeFirst();
        };
        g.reinicia = [this](const QString& exe) { m_reiniciado << exe; };
        g.agora = [hora] { return QDateTime(QDate(2026, 12, 16), hora); };
        g.nomeComputador = [] { return QStringLiteral("CAIXA1"); };
        g.versao = QStringLiteral("0.1.0");
        g.executavel = QStringLiteral("vorlen");
        g.executaCreateFile = [this, createFileOk] {
            ++m_upgrades;
            return createFileOk;
        };
        at::TfrmAtualizacaoWeb w(contexto(), g);
        w.Procura_atualizacao_do_emissor(QStringLiteral("12.345.678/0001-90"));
    }
    QString estado(int id) { return valor(QStringLiteral("select campo_valor from config_geral where campo_date = '1900-01-01' and campo_integer = :i"),
                                          {{QStringLiteral("i"), id}})
                                 .toString(); }
    int testes(const QString& ref) { return valor(QStringLiteral("select count(*) from config_geral where campo_ref = :r"), {{QStringLiteral("r"), ref}}).toInt(); }

    static inline std::unique_ptr<MySqlServer> servidor;
    QMap<QString, QString> m_resumos; // published file -> SHA-256 hex
    qint64 m_limiteDownload = 0;
    int m_paradoSegundos = 0;
    QTemporaryDir m_prog;
    QString m_progAntes;
    QByteArray m_pk, m_sk;
    int m_upgrades = 0;
    QStringList m_perguntas;   // the questions asked
    QList<bool> m_respostas;   // the answers given, in turn (none left: no)
    QStringList m_reiniciado;  // the programs started in this one's place
};

QString script(const QString& comando) { return QStringLiteral("<script>\n<inicio>\n") + comando + QStringLiteral("\n<fim>"); }
QString insere(const QString& ref) { return script(QStringLiteral("insert into CONFIG_GERAL (campo_ref, campo_valor) values ('%1', 'x')").arg(ref)); }

TEST_F(AtualizacaoWeb, RecipientsChannelsAndOneCopy)
{
    publicaAssinado(job(1, insere(QStringLiteral("T_TODOS"))));
    publicaAssinado(job(2, insere(QStringLiteral("T_CNPJ")), QStringLiteral("99.999.999/0001-99\n12.345.678/0001-90")));
    publicaAssinado(job(3, insere(QStringLiteral("T_OUTRO")), QStringLiteral("99.999.999/0001-99\n11.111.111/0001-11")));
    publicaAssinado(job(4, insere(QStringLiteral("T_MSG")), QStringLiteral("todos"), 100));
    publicaAssinado(job(5, insere(QStringLiteral("T_CANAL4")), QStringLiteral("todos"), 4));
    poll();
    EXPECT_EQ(testes(QStringLiteral("T_TODOS")), 1);
    EXPECT_EQ(testes(QStringLiteral("T_CNPJ")), 1);
    EXPECT_EQ(testes(QStringLiteral("T_OUTRO")), 0);
    EXPECT_EQ(testes(QStringLiteral("T_MSG")), 0) << "a message is never run";
    EXPECT_EQ(testes(QStringLiteral("T_CANAL4")), 0);
    EXPECT_EQ(estado(1), QStringLiteral("EXECUTOU-OK-SCRIPT (CAIXA1) 0.1.0"));
    EXPECT_EQ(estado(3), QString());
    EXPECT_EQ(estado(4), QStringLiteral("MENSAGEM"));
    EXPECT_EQ(valor(QStringLiteral("select memo_contrato from config_geral where campo_integer = 4 and campo_date = '1900-01-01'")).toString(),
              insere(QStringLiteral("T_MSG")));
    EXPECT_EQ(valor(QStringLiteral("select campo_ref from config_geral where campo_integer = 1 and campo_date = '1900-01-01'")).toString(),
              QStringLiteral("I=1V=1.2.3-45"));
    // Outcomes and tickets: jobs 1 and 2, each with a ticket for this company's id.
    EXPECT_EQ(servidor->value(QStringLiteral("select group_concat(id_at order by id_at) from atualiza_nfe_cnpj where log_ok_at = 11")),
              QStringLiteral("1,2"));
    EXPECT_EQ(servidor->value(QStringLiteral("select count(*) from atendimento where idCliente = 77 and contato = 'Atualizacao Automatica - Vorlen'")),
              QStringLiteral("2"));
    EXPECT_EQ(servidor->value(QStringLiteral("select count(*) from atualiza_nfe_cnpj where id_at = 3")), QStringLiteral("0"));
    // Copied once: the next poll runs nothing again.
    poll();
    EXPECT_EQ(testes(QStringLiteral("T_TODOS")), 1);
    EXPECT_EQ(servidor->value(QStringLiteral("select count(*) from atualiza_nfe_cnpj")), QStringLiteral("2"));
    // Outside the schedule nothing happens.
    publicaAssinado(job(6, insere(QStringLiteral("T_TARDE"))));
    poll(QTime(17, 30));
    EXPECT_EQ(testes(QStringLiteral("T_TARDE")), 0);
}

TEST_F(AtualizacaoWeb, OnlySignedJobsRun)
{
    // Valid.
    publicaAssinado(job(1, insere(QStringLiteral("S_OK"))));
    // One character of the markup changed after signing.
    at::Job j2 = job(2, insere(QStringLiteral("S_MUDOU")));
    QString m2 = assina(j2);
    m2.replace(QStringLiteral("S_MUDOU"), QStringLiteral("S_MUDOV"));
    publica(j2, m2);
    // The signature of job 2's fields replayed under another Id, and under other recipients.
    at::Job j3 = job(3, insere(QStringLiteral("S_REPLAY")));
    at::Job j3b = j3;
    j3b.id = 30;
    publica(j3, assina(j3b));
    at::Job j4 = job(4, insere(QStringLiteral("S_QUEM")), QStringLiteral("99.999.999/0001-99"));
    at::Job j4b = j4;
    j4b.quem = QStringLiteral("todos");
    publica(j4b, assina(j4));
    // No signature line.
    publica(job(5, insere(QStringLiteral("S_SEM"))), insere(QStringLiteral("S_SEM")));
    poll();
    EXPECT_EQ(testes(QStringLiteral("S_OK")), 1);
    for (const char* ref : {"S_MUDOU", "S_MUDOV", "S_REPLAY", "S_QUEM", "S_SEM"}) EXPECT_EQ(testes(QLatin1String(ref)), 0) << ref;
    for (int id : {2, 3, 4, 5}) EXPECT_EQ(estado(id), QString()) << "not stored: " << id;
    EXPECT_EQ(servidor->value(QStringLiteral("select group_concat(id_at order by id_at) from atualiza_nfe_cnpj where at_ok like 'ASSINATURA-INVALIDA%' "
                                             "and log_ok_at = 20")),
              QStringLiteral("2,3,4,5"));
    EXPECT_EQ(servidor->value(QStringLiteral("select count(*) from atendimento")), QStringLiteral("1")) << "no ticket for a refusal";

    // A stored row changed afterwards is checked again before it runs.
    publicaAssinado(job(6, insere(QStringLiteral("S_LOCAL"))));
    sql(QStringLiteral("insert into config_geral (campo_date, campo_ref, campo_integer, campo_valor, memo_contrato) values "
                       "('1900-01-01', 'I=6V=1.2.3-45', 6, 'PENDENTE', 'vorlen-atualizacao\n6\n1.2.3\n45\n2\ndG9kb3M=\n"
                       "<script>\n<inicio>\ninsert into CONFIG_GERAL (campo_ref, campo_valor) values (''S_LOCAL'', ''x'')\n<fim>\n<assinatura>\nAAAA')"));
    poll();
    EXPECT_EQ(testes(QStringLiteral("S_LOCAL")), 0);
    EXPECT_TRUE(estado(6).startsWith(QStringLiteral("ASSINATURA-INVALIDA")));

    // Without a key nothing is copied or run.
    conf(QByteArray());
    publicaAssinado(job(7, insere(QStringLiteral("S_SEMCHAVE"))));
    poll();
    EXPECT_EQ(testes(QStringLiteral("S_SEMCHAVE")), 0);
    EXPECT_EQ(estado(7), QString());
}

TEST_F(AtualizacaoWeb, ScriptsRunAsPublished)
{
    // Two statements, the second failing: the last outcome stays.
    publicaAssinado(job(1, insere(QStringLiteral("D_UM")) + u'\n' + script(QStringLiteral("insert into TABELA_QUE_NAO_EXISTE values (1)"))));
    // A statement with ";" and '"' reaches the database unchanged.
    publicaAssinado(job(2, script(QStringLiteral("insert into CONFIG_GERAL (campo_ref, campo_valor) values ('D_DOIS', 'a;b\"c, d''e')"))));
    poll();
    EXPECT_EQ(testes(QStringLiteral("D_UM")), 1);
    EXPECT_TRUE(estado(1).startsWith(QStringLiteral("ERRO-SCRIPT")));
    EXPECT_EQ(valor(QStringLiteral("select campo_valor from config_geral where campo_ref = 'D_DOIS'")).toString(), QStringLiteral("a;b\"c, d'e"));
    EXPECT_EQ(servidor->value(QStringLiteral("select group_concat(concat(id_at, ':', log_ok_at) order by id_at, log_ok_at) from atualiza_nfe_cnpj")),
              QStringLiteral("1:11,1:21,2:11"));
    EXPECT_EQ(servidor->value(QStringLiteral("select count(*) from atendimento")), QStringLiteral("2")) << "tickets only below 20";
    EXPECT_EQ(servidor->value(QStringLiteral("select cnpj from atualiza_nfe_cnpj limit 1")), QStringLiteral("12.345.678/0001-90"));
}

TEST(AtualizacaoLinhas, DownloadLinesNamePlacesBelowTheProgramFolder)
{
    struct Caso {
        const char* linha;
        const char* pasta; // nullptr: refused
        const char* nome;
    } casos[] = {
        {"arq=http://h/a.txt^dest=raiz=a.txt", "", "a.txt"},
        {" arq=http://h/a.txt^dest=RAIZ=a.txt ", "", "a.txt"},
        {"arq=http://h/a.txt^dest=tabelas\\ncm=a.txt", "tabelas/ncm", "a.txt"},
        {"arq=http://h/a.txt^dest=..\\x=a.txt", nullptr, nullptr},
        {"arq=http://h/a.txt^dest=tabelas=..\\x", nullptr, nullptr},
        {"arq=http://h/a.txt^dest=/etc=x", nullptr, nullptr},
        {"arq=http://h/a.txt^dest=raiz=/etc/x", nullptr, nullptr},
        {"arq=http://h/a.txt^dest=C:\\Windows=x", nullptr, nullptr},
        {"arq=http://h/a.txt^dest=a/../../b=x", nullptr, nullptr},
        {"arq=http://h/a.txt", nullptr, nullptr},
        {"arq=http://h/a.txt^dest=raiz=", nullptr, nullptr},
    };
    for (const Caso& c : casos) {
        const auto l = at::leLinhaDownload(QString::fromLatin1(c.linha));
        ASSERT_EQ(bool(l), c.pasta != nullptr) << c.linha;
        if (!l) continue;
        EXPECT_EQ(l->pasta, QLatin1String(c.pasta)) << c.linha;
        EXPECT_EQ(l->nome, QLatin1String(c.nome)) << c.linha;
    }
}

TEST_F(AtualizacaoWeb, TextFilesSignedAndPlaced)
{
    HttpPeer peer;
    ASSERT_TRUE(peer.ok()) << peer.error().toStdString();
    const auto assinaArquivo = [&](const QString& nome, const QByteArray& conteudo, bool comSig = true) {
        publicaArquivo(peer, nome, conteudo, comSig);
    };
    assinaArquivo(QStringLiteral("raiz.txt"), "na raiz");
    assinaArquivo(QStringLiteral("pasta.txt"), "na pasta");
    assinaArquivo(QStringLiteral("semsig.txt"), "sem assinatura", false);
    assinaArquivo(QStringLiteral("trocado.txt"), "original");
    peer.put(QStringLiteral("trocado.txt"), "trocado depois");
    const auto item = [&](const QString& linhas) { return QStringLiteral("<copiatxt>\n<inicio>\n") + linhas + QStringLiteral("\n<fim>"); };
    const QString b = peer.base();
    publicaAssinado(job(1, item(QStringLiteral("a=%1raiz.txt^d=raiz=raiz.txt\na=%1pasta.txt^d=tabelas=pasta.txt").arg(b))));
    publicaAssinado(job(2, item(QStringLiteral("a=%1pasta.txt^d=..\\x=pasta.txt").arg(b))));
    publicaAssinado(job(3, item(QStringLiteral("a=%1pasta.txt^d=raiz=/etc/x").arg(b))));
    publicaAssinado(job(4, item(QStringLiteral("a=%1falta.txt^d=raiz=falta.txt").arg(b))));
    publicaAssinado(job(5, item(QStringLiteral("a=%1semsig.txt^d=raiz=semsig.txt").arg(b))));
    publicaAssinado(job(6, item(QStringLiteral("a=%1trocado.txt^d=raiz=trocado.txt").arg(b))));
    poll();
    const auto le = [&](const QString& rel) {
        QFile f(m_prog.filePath(rel));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
    };
    EXPECT_EQ(le(QStringLiteral("raiz.txt")), QByteArray("na raiz"));
    EXPECT_EQ(le(QStringLiteral("tabelas/pasta.txt")), QByteArray("na pasta"));
    EXPECT_TRUE(estado(1).startsWith(QStringLiteral("DOWNLOAD-OK-TXT")));
    for (int id : {2, 3, 4, 5, 6}) EXPECT_TRUE(estado(id).startsWith(QStringLiteral("DOWNLOAD-ERRO-TXT"))) << id;
    for (const char* f : {"falta.txt", "semsig.txt", "trocado.txt", "download/raiz/falta.txt", "download/raiz/semsig.txt", "download/raiz/trocado.txt"})
        EXPECT_EQ(le(QLatin1String(f)), QByteArray("<ausente>")) << f;
    EXPECT_FALSE(QFile::exists(QDir(m_prog.path()).absoluteFilePath(QStringLiteral("../x/pasta.txt"))));
}

// An archive item: the signed archive gives only the file it is expected to hold (named after
// the archive, with the target's extension), never an entry that climbs out of its folder.
TEST(AtualizacaoArquivo, ExpectedEntryName)
{
    EXPECT_EQ(at::arquivoEsperado(QStringLiteral("http://h/p/Pacote.v2.RAR"), QStringLiteral("dados.txt")), QStringLiteral("pacote.txt"));
    EXPECT_EQ(at::arquivoEsperado(QStringLiteral("http://h/p/Prog.rar"), QStringLiteral("vorlen.EXE")), QStringLiteral("prog.exe"));
    EXPECT_EQ(at::arquivoEsperado(QStringLiteral("http://h/p/.."), QStringLiteral("a.txt")), QString());
}

TEST_F(AtualizacaoWeb, ArchiveGivesOnlyTheExpectedFile)
{
    HttpPeer peer;
    ASSERT_TRUE(peer.ok()) << peer.error().toStdString();
    const auto compacta = [&](const QString& nome, const QStringList& entradas, bool comSig = true) {
        publicaCompactado(peer, nome, entradas, comSig);
    };
    compacta(QStringLiteral("Pacote.rar"), {QStringLiteral("../../x.txt"), QStringLiteral("sub/pacote.txt"), QStringLiteral("PACOTE.TXT")});
    compacta(QStringLiteral("vazio.rar"), {QStringLiteral("outro.txt")});
    compacta(QStringLiteral("semsig.rar"), {QStringLiteral("semsig.txt")}, false);
    const auto item = [&](const QString& linhas) { return QStringLiteral("<copiatxt>\n<inicio>\n") + linhas + QStringLiteral("\n<fim>"); };
    const QString b = peer.base();
    publicaAssinado(job(1, item(QStringLiteral("a=%1Pacote.rar^d=tabelas=dados.txt").arg(b))));
    publicaAssinado(job(2, item(QStringLiteral("a=%1vazio.rar^d=raiz=vazio.txt").arg(b))));
    publicaAssinado(job(3, item(QStringLiteral("a=%1semsig.rar^d=raiz=semsig.txt").arg(b))));
    publicaAssinado(job(4, item(QStringLiteral("a=%1falta.rar^d=raiz=falta.txt").arg(b))));
    poll();
    const auto le = [&](const QString& rel) {
        QFile f(m_prog.filePath(rel));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
    };
    EXPECT_EQ(le(QStringLiteral("tabelas/dados.txt")), QByteArray("conteudo de PACOTE.TXT"));
    EXPECT_TRUE(estado(1).startsWith(QStringLiteral("DOWNLOAD-OK-TXT"))) << estado(1).toStdString();
    for (int id : {2, 3, 4}) EXPECT_TRUE(estado(id).startsWith(QStringLiteral("WINRAR-DOWNLOAD-ERRO-TXT"))) << id << estado(id).toStdString();
    for (const char* f : {"vazio.txt", "semsig.txt", "falta.txt", "download/raiz/semsig.rar", "download/raiz/vazio.txt", "x.txt", "sub/pacote.txt"})
        EXPECT_EQ(le(QLatin1String(f)), QByteArray("<ausente>")) << f;
    EXPECT_FALSE(QFile::exists(QDir(m_prog.path()).absoluteFilePath(QStringLiteral("../x.txt"))));
    EXPECT_FALSE(QFile::exists(QDir(m_prog.path()).absoluteFilePath(QStringLiteral("../../x.txt"))));
}

// A small signed archive that unpacks far beyond the limit, or holds more entries than an
// update ever has, is refused before anything is written; a server that drips a byte every half
// second is cut off by the lowest speed. Each outcome says which limit stopped it.
TEST_F(AtualizacaoWeb, AnArchiveBombAndADrippingServerAreRefusedWithinTheirLimits)
{
    HttpPeer peer;
    ASSERT_TRUE(peer.ok()) << peer.error().toStdString();
    m_limiteDownload = 4 * 1024 * 1024;
    m_paradoSegundos = 2;
    // Zip files made by Python: 64 MB of zeros in one entry (about 64 KB packed), and 1,001
    // small entries besides the expected one.
    const auto compacta = [&](const QString& nome, const QString& programa) {
        const QString arq = m_prog.filePath(QStringLiteral("origem_") + nome);
        ASSERT_EQ(QProcess::execute(QStringLiteral("python3"),
                                    {QStringLiteral("-c"), QStringLiteral("import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1], 'w', "
                                                                          "zipfile.ZIP_DEFLATED)\n") + programa + QStringLiteral("\nz.close()"),
                                     arq}),
                  0);
        QFile f(arq);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        publicaArquivo(peer, nome, f.readAll());
        f.close();
        QFile::remove(arq);
    };
    compacta(QStringLiteral("bomba.rar"), QStringLiteral("with z.open('bomba.txt', 'w') as e:\n    for i in range(64): e.write(bytes(1 << 20))"));
    compacta(QStringLiteral("muitas.rar"), QStringLiteral("for i in range(1001): z.writestr('f%d.txt' % i, 'x')\nz.writestr('muitas.txt', 'ok')"));
    const auto item = [&](const QString& linha) { return QStringLiteral("<copiatxt>\n<inicio>\n") + linha + QStringLiteral("\n<fim>"); };
    const QString b = peer.base();
    publicaAssinado(job(1, item(QStringLiteral("a=%1bomba.rar^d=raiz=bomba.txt").arg(b))));
    publicaAssinado(job(2, item(QStringLiteral("a=%1muitas.rar^d=raiz=muitas.txt").arg(b))));
    publicaAssinado(job(3, item(QStringLiteral("a=%1gotejando/lento.txt^d=raiz=lento.txt").arg(b))));
    QElapsedTimer t;
    t.start();
    poll();
    EXPECT_LT(t.elapsed(), 15000);
    EXPECT_TRUE(estado(1).startsWith(QStringLiteral("LIMITE-TAMANHO-DOWNLOAD-ERRO-TXT"))) << estado(1).toStdString();
    // Refused for its number of entries, and recorded so: not a size.
    EXPECT_TRUE(estado(2).startsWith(QStringLiteral("LIMITE-ENTRADAS-DOWNLOAD-ERRO-TXT"))) << estado(2).toStdString();
    EXPECT_TRUE(estado(3).startsWith(QStringLiteral("LIMITE-TEMPO-DOWNLOAD-ERRO-TXT"))) << estado(3).toStdString();
    // Nothing was unpacked: no target, no partial file.
    for (const char* f : {"bomba.txt", "muitas.txt", "lento.txt", "download/raiz/bomba.txt", "download/raiz/bomba.txt.part",
                          "download/raiz/muitas.txt", "download/raiz/lento.txt", "download/raiz/lento.txt.part", "f0.txt"})
        EXPECT_EQ(bytes(m_prog.filePath(QLatin1String(f))), QByteArray("<ausente>")) << f;

    // The same archive whole within a limit it fits: the entry arrives.
    EXPECT_EQ(at::extraiArquivo(m_prog.filePath(QStringLiteral("download/raiz/bomba.rar")), QStringLiteral("bomba.txt"),
                                m_prog.filePath(QStringLiteral("inteiro.txt")), 64LL << 20),
              at::Extracao::Extraido);
    EXPECT_EQ(QFileInfo(m_prog.filePath(QStringLiteral("inteiro.txt"))).size(), 64LL << 20);
    // One byte short of it: refused, nothing left.
    EXPECT_EQ(at::extraiArquivo(m_prog.filePath(QStringLiteral("download/raiz/bomba.rar")), QStringLiteral("bomba.txt"),
                                m_prog.filePath(QStringLiteral("curto.txt")), (64LL << 20) - 1),
              at::Extracao::PassaDoLimite);
    EXPECT_FALSE(QFile::exists(m_prog.filePath(QStringLiteral("curto.txt"))));
    EXPECT_FALSE(QFile::exists(m_prog.filePath(QStringLiteral("curto.txt.part"))));
}

TEST_F(AtualizacaoWeb, SchemaUpgradeWaitsForPendingJobs)
{
    // A job with program files stays pending here and holds the upgrade back.
    publicaAssinado(job(1, QStringLiteral("<executar_at_create_file>")));
    publicaAssinado(job(2, QStringLiteral("<copiaexe>\n<inicio>\nf=http://127.0.0.1:1/x.exe^d=raiz=x.exe\n<fim>")));
    poll();
    EXPECT_EQ(m_upgrades, 0);
    EXPECT_EQ(estado(1), QStringLiteral("PENDENTE"));
    EXPECT_EQ(testes(QStringLiteral("ATUALIZA_WEB")), 1);
    sql(QStringLiteral("update config_geral set campo_valor = 'FEITO' where campo_integer = 2 and campo_date = '1900-01-01'"));
    poll();
    EXPECT_EQ(m_upgrades, 1);
    EXPECT_EQ(testes(QStringLiteral("ATUALIZA_WEB")), 0);
    EXPECT_TRUE(estado(1).startsWith(QStringLiteral("EXECUTOU-OK-SCRIPT")));
    poll();
    EXPECT_EQ(m_upgrades, 1);
}

// A "<copiaexe>" job replaces a real small program (built by the tests in versions 1.0, 2.0 and
// 3.0, whose self-check fails) in the program folder; its new files come signed from the local
// HTTP peer. Refused, nothing changes; declined, it is asked again; accepted, the new program is
// in place and started, the old one kept, and the next poll confirms it.
TEST_F(AtualizacaoWeb, ProgramFilesReplacedOnlyWhenSignedAndAccepted)
{
    HttpPeer peer;
    ASSERT_TRUE(peer.ok()) << peer.error().toStdString();
    const auto le = [&](const QString& rel) { return bytes(m_prog.filePath(rel)); };
    const auto programa = [](int v) { return QCoreApplication::applicationDirPath() + QStringLiteral("/programa_versao_%1").arg(v); };
    const auto roda = [](const QString& exe) {
        QProcess p;
        p.start(exe, {});
        return p.waitForFinished(30000) ? QString::fromUtf8(p.readAllStandardOutput()).trimmed() : QStringLiteral("<parado>");
    };
    ASSERT_TRUE(QFile::copy(programa(1), m_prog.filePath(QStringLiteral("vorlen"))));
    {
        QFile f(m_prog.filePath(QStringLiteral("dados.dat")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("dados antigos");
    }
    const QByteArray v1 = le(QStringLiteral("vorlen")), v2 = bytes(programa(2)), v3 = bytes(programa(3));
    ASSERT_EQ(roda(m_prog.filePath(QStringLiteral("vorlen"))), QStringLiteral("versao 1.0"));
    publicaArquivo(peer, QStringLiteral("v2/vorlen"), v2);
    publicaArquivo(peer, QStringLiteral("v2/dados.dat"), "dados novos");
    publicaArquivo(peer, QStringLiteral("v3/vorlen"), v3);
    publicaArquivo(peer, QStringLiteral("ruim/vorlen"), v1);
    peer.put(QStringLiteral("ruim/vorlen"), v2); // its signature is for other bytes
    const auto item = [&](const QString& pasta) {
        return QStringLiteral("<copiaexe>\n<inicio>\n") + linhaExe(peer, pasta + QStringLiteral("/vorlen"), QStringLiteral("vorlen")) +
               u'\n' + linhaExe(peer, pasta + QStringLiteral("/dados.dat"), QStringLiteral("dados.dat")) + QStringLiteral("\n<fim>");
    };
    const auto item1 = [&](const QString& pasta) {
        return QStringLiteral("<copiaexe>\n<inicio>\n") + linhaExe(peer, pasta + QStringLiteral("/vorlen"), QStringLiteral("vorlen")) +
               QStringLiteral("\n<fim>");
    };
    const auto nadaMudou = [&](const QByteArray& exe, const QByteArray& dados) {
        EXPECT_EQ(le(QStringLiteral("vorlen")), exe);
        EXPECT_EQ(le(QStringLiteral("dados.dat")), dados);
        EXPECT_FALSE(QFile::exists(m_prog.filePath(QStringLiteral("troca_programa.plano"))));
    };
    const auto linhas = [&](const char* data, int id) {
        return valor(QStringLiteral("select count(*) from config_geral where campo_date = '%1' and campo_integer = :i").arg(QLatin1String(data)),
                     {{QStringLiteral("i"), id}})
            .toInt();
    };

    // Signed wrong: the job's markup changed after signing, and a file whose ".sig" is for
    // other bytes. Nothing is asked and not a byte changes.
    at::Job j1 = job(1, item(QStringLiteral("v2")));
    QString m1 = assina(j1);
    m1.replace(QStringLiteral("/v2/vorlen"), QStringLiteral("/ruim/vorlen"));
    publica(j1, m1);
    publicaAssinado(job(2, item1(QStringLiteral("ruim"))));
    poll();
    EXPECT_TRUE(m_perguntas.isEmpty());
    EXPECT_TRUE(m_reiniciado.isEmpty());
    nadaMudou(v1, "dados antigos");
    EXPECT_EQ(estado(1), QString());
    EXPECT_EQ(estado(2), QStringLiteral("PENDENTE")) << "a failed download is tried again";
    EXPECT_EQ(linhas("1900-02-02", 2), 0);
    EXPECT_EQ(servidor->value(QStringLiteral("select group_concat(concat(id_at, ':', log_ok_at, ':', left(at_ok, 17)) order by id_at) "
                                             "from atualiza_nfe_cnpj")),
              QStringLiteral("1:20:ASSINATURA-INVALI,2:22:DOWNLOAD-ERRO-EXE"));
    EXPECT_EQ(roda(m_prog.filePath(QStringLiteral("vorlen"))), QStringLiteral("versao 1.0"));
    sql(QStringLiteral("update config_geral set campo_valor = 'RETIRADO' where campo_integer = 2 and campo_date = '1900-01-01'"));

    // Signed right and declined: staged, asked again at the next poll.
    publicaAssinado(job(3, item(QStringLiteral("v2"))));
    poll();
    ASSERT_EQ(m_perguntas.size(), 1);
    EXPECT_EQ(m_perguntas.first(), QString::fromUtf8(at::kPerguntaTroca));
    EXPECT_TRUE(estado(3).startsWith(QStringLiteral("DOWNLOAD-OK-EXE"))) << estado(3).toStdString();
    EXPECT_EQ(linhas("1900-02-02", 3), 1);
    EXPECT_EQ(linhas("1900-03-03", 3), 1);
    nadaMudou(v1, "dados antigos");
    EXPECT_EQ(le(QStringLiteral("download/raiz/vorlen")), v2);

    // Accepted at the next poll: in place, the old kept, the new program started.
    m_respostas = {true};
    poll(QTime(14, 0));
    ASSERT_EQ(m_perguntas.size(), 2);
    ASSERT_EQ(m_reiniciado, QStringList{m_prog.filePath(QStringLiteral("vorlen"))});
    EXPECT_EQ(le(QStringLiteral("vorlen")), v2);
    EXPECT_EQ(le(QStringLiteral("dados.dat")), QByteArray("dados novos"));
    EXPECT_EQ(le(QStringLiteral("exe_anterior/-20261216_1400/vorlen")), v1);
    EXPECT_EQ(le(QStringLiteral("exe_anterior/-20261216_1400/dados.dat")), QByteArray("dados antigos"));
    EXPECT_EQ(roda(m_reiniciado.first()), QStringLiteral("versao 2.0"));
    EXPECT_EQ(linhas("1900-03-03", 3), 0);
    EXPECT_FALSE(QFile::exists(m_prog.filePath(QStringLiteral("troca_programa.plano"))));

    // The next poll (the new program's) confirms the files: "OK-EXE-ATUALIZADO", with a ticket.
    poll();
    EXPECT_EQ(m_perguntas.size(), 2);
    EXPECT_TRUE(estado(3).startsWith(QStringLiteral("OK-EXE-ATUALIZADO"))) << estado(3).toStdString();
    EXPECT_EQ(linhas("1900-02-02", 3), 0);
    EXPECT_EQ(servidor->value(QStringLiteral("select group_concat(left(at_ok, 17) order by at_ok) from atualiza_nfe_cnpj where id_at = 3")),
              QStringLiteral("DOWNLOAD-OK-EXE (,OK-EXE-ATUALIZADO"));

    // Accepted, but the new program fails its self-check: every byte back, the job pending.
    publicaAssinado(job(4, item1(QStringLiteral("v3"))));
    m_respostas = {true};
    poll();
    EXPECT_EQ(m_perguntas.size(), 3);
    EXPECT_EQ(m_reiniciado.size(), 1);
    nadaMudou(v2, "dados novos");
    EXPECT_EQ(estado(4), QStringLiteral("PENDENTE"));
    EXPECT_EQ(linhas("1900-02-02", 4), 0);
    EXPECT_EQ(roda(m_prog.filePath(QStringLiteral("vorlen"))), QStringLiteral("versao 2.0"));
    sql(QStringLiteral("update config_geral set campo_valor = 'RETIRADO' where campo_integer = 4 and campo_date = '1900-01-01'"));

    // Staged and accepted, then the placed file changed before the check: the job's rows are
    // deleted, so the job is copied again and repeated.
    publicaAssinado(job(5, item1(QStringLiteral("v2"))));
    m_respostas = {true};
    poll();
    EXPECT_EQ(m_reiniciado.size(), 2);
    {
        QFile f(m_prog.filePath(QStringLiteral("vorlen")));
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("x");
    }
    poll();
    EXPECT_EQ(linhas("1900-01-01", 5) + linhas("1900-02-02", 5), 0);
    const qsizetype perguntas = m_perguntas.size();
    poll();
    EXPECT_EQ(m_perguntas.size(), perguntas + 1) << "copied again and asked again";
    EXPECT_TRUE(estado(5).startsWith(QStringLiteral("DOWNLOAD-OK-EXE"))) << estado(5).toStdString();
}

// A program file from a signed archive: checked again before it is placed, the entry written
// again from the archive (a staged file changed meanwhile does not count); an archive changed
// meanwhile places nothing. The schema upgrade waits for the replacement to be confirmed.
TEST_F(AtualizacaoWeb, ProgramFileFromAnArchiveCheckedAgainBeforeItIsPlaced)
{
    HttpPeer peer;
    ASSERT_TRUE(peer.ok()) << peer.error().toStdString();
    ASSERT_TRUE(QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/programa_versao_1"), m_prog.filePath(QStringLiteral("vorlen"))));
    const auto le = [&](const QString& rel) {
        QFile f(m_prog.filePath(rel));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
    };
    const auto muda = [&](const QString& rel) {
        QFile f(m_prog.filePath(rel));
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("trocado");
    };
    publicaCompactado(peer, QStringLiteral("Dados.rar"), {QStringLiteral("../../dados.dat"), QStringLiteral("DADOS.DAT")});
    publicaCompactado(peer, QStringLiteral("Outro.rar"), {QStringLiteral("outro.dat")});
    const auto item = [&](const QString& arquivo, const QString& nome) {
        return QStringLiteral("<copiaexe>\n<inicio>\n") + linhaExe(peer, arquivo, nome) + QStringLiteral("\n<fim>");
    };

    // The schema upgrade asked alongside waits until the replaced files are confirmed.
    publicaAssinado(job(1, item(QStringLiteral("Dados.rar"), QStringLiteral("dados.dat"))));
    publicaAssinado(job(9, QStringLiteral("<executar_at_create_file>")));
    poll();
    ASSERT_EQ(m_perguntas.size(), 1);
    EXPECT_EQ(m_upgrades, 0);
    muda(QStringLiteral("download/raiz/dados.dat"));
    m_respostas = {true};
    poll();
    ASSERT_EQ(m_reiniciado.size(), 1);
    EXPECT_EQ(le(QStringLiteral("dados.dat")), QByteArray("conteudo de DADOS.DAT"));
    EXPECT_FALSE(QFile::exists(QDir(m_prog.path()).absoluteFilePath(QStringLiteral("../../dados.dat"))));
    EXPECT_EQ(m_upgrades, 0);
    poll();
    EXPECT_TRUE(estado(1).startsWith(QStringLiteral("OK-EXE-ATUALIZADO"))) << estado(1).toStdString();
    EXPECT_EQ(m_upgrades, 1);
    EXPECT_TRUE(estado(9).startsWith(QStringLiteral("EXECUTOU-OK-SCRIPT"))) << estado(9).toStdString();

    publicaAssinado(job(2, item(QStringLiteral("Outro.rar"), QStringLiteral("outro.dat"))));
    poll();
    ASSERT_EQ(m_perguntas.size(), 3);
    muda(QStringLiteral("download/raiz/outro.rar"));
    m_respostas = {true};
    poll();
    EXPECT_EQ(m_perguntas.size(), 4);
    EXPECT_EQ(m_reiniciado.size(), 1);
    EXPECT_EQ(le(QStringLiteral("outro.dat")), QByteArray("<ausente>"));
    EXPECT_EQ(estado(2), QStringLiteral("PENDENTE"));
    QFile original(QCoreApplication::applicationDirPath() + QStringLiteral("/programa_versao_1"));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(le(QStringLiteral("vorlen")), original.readAll()) << "the program is untouched";
}

// Only the very program the signed job names is installed, never one older than what runs: a
// job for version 2 whose address serves an older program its publisher signed before, a job
// older than the running program, a line without the file's digest, and a download beyond the
// size limit are each refused without a question and without a byte changed.
TEST_F(AtualizacaoWeb, OnlyTheProgramTheSignedJobNamesAndNeverAnOlderOne)
{
    HttpPeer peer;
    ASSERT_TRUE(peer.ok()) << peer.error().toStdString();
    const QString prog = m_prog.filePath(QStringLiteral("vorlen"));
    ASSERT_TRUE(QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/programa_versao_1"), prog));
    const QByteArray v1 = bytes(prog), v2 = bytes(QCoreApplication::applicationDirPath() + QStringLiteral("/programa_versao_2"));
    publicaArquivo(peer, QStringLiteral("v2/vorlen"), v2);
    const QString linhaV2 = linhaExe(peer, QStringLiteral("v2/vorlen"), QStringLiteral("vorlen"));
    // The address now serves version 1, signed by the publisher when it was current.
    publicaArquivo(peer, QStringLiteral("v2/vorlen"), v1);
    const auto exe = [](const QString& linha) { return QStringLiteral("<copiaexe>\n<inicio>\n") + linha + QStringLiteral("\n<fim>"); };
    at::Job j = job(1, exe(linhaV2));
    j.versao = QStringLiteral("2.0");
    publicaAssinado(j);
    poll();
    EXPECT_TRUE(m_perguntas.isEmpty());
    EXPECT_EQ(bytes(prog), v1);
    EXPECT_FALSE(QFile::exists(m_prog.filePath(QStringLiteral("download/raiz/vorlen"))));
    EXPECT_EQ(estado(1), QStringLiteral("PENDENTE"));

    // The right program, but the job is older than the running program.
    publicaArquivo(peer, QStringLiteral("v2/vorlen"), v2);
    j = job(2, exe(linhaV2));
    j.versao = QStringLiteral("0.0.9");
    publicaAssinado(j);
    // A line that names no digest.
    j = job(3, exe(QStringLiteral("a=%1v2/vorlen^d=raiz=vorlen").arg(peer.base())));
    j.versao = QStringLiteral("2.0");
    publicaAssinado(j);
    sql(QStringLiteral("update config_geral set campo_valor = 'RETIRADO' where campo_integer = 1 and campo_date = '1900-01-01'"));
    poll();
    EXPECT_TRUE(m_perguntas.isEmpty());
    EXPECT_EQ(bytes(prog), v1);
    EXPECT_TRUE(estado(2).startsWith(QLatin1String(at::kVersaoAnterior))) << estado(2).toStdString();
    EXPECT_EQ(estado(3), QStringLiteral("PENDENTE"));
    sql(QStringLiteral("update config_geral set campo_valor = 'RETIRADO' where campo_integer = 3 and campo_date = '1900-01-01'"));

    // The right program beyond the size limit: stopped there, and the outcome says so.
    m_limiteDownload = 1000;
    j = job(4, exe(linhaV2));
    j.versao = QStringLiteral("2.0");
    publicaAssinado(j);
    poll();
    EXPECT_TRUE(m_perguntas.isEmpty());
    EXPECT_EQ(bytes(prog), v1);
    EXPECT_FALSE(QFile::exists(m_prog.filePath(QStringLiteral("download/raiz/vorlen"))));
    EXPECT_EQ(servidor->value(QStringLiteral("select left(at_ok, 31) from atualiza_nfe_cnpj where id_at = 4")),
              QStringLiteral("LIMITE-TAMANHO-DOWNLOAD-ERRO-EX"));

    // Within the limit, the very program the job names is staged and offered.
    m_limiteDownload = 0;
    poll();
    ASSERT_EQ(m_perguntas.size(), 1);
    EXPECT_EQ(bytes(m_prog.filePath(QStringLiteral("download/raiz/vorlen"))), v2);
    EXPECT_EQ(bytes(prog), v1);
}

} // namespace
