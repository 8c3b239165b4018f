// The transport documents' emitter: the selected emitter, the names of the exchanged files, the
// staging tables and the DANFECTE states.
#include "EmissorTransporte.h"

#include <base/frmfuncvkq.h>
#include <data/Operacao.h>
#include <data/dtmNFE.h>
#include <fiscal/nfe/EmissorNfe.h>
#include <fiscal/nfe/EmitenteNfe.h>
#include <fiscal/nfe/RegistroDocumento.h>
#include <fiscal/nfe/TrocaEmissor.h>
#include <platform/db/DbError.h>
#include <platform/db/Field.h>
#include <platform/db/Table.h>
#include <platform/os/Drives.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace vk::cte {

namespace {

QString comBarra(const QString& pasta)
{
    // An empty folder stays empty; adding the separator would turn it into the file system's root.
    if (pasta.isEmpty() || pasta.endsWith(QLatin1Char('/'))) return pasta;
    return pasta + QLatin1Char('/');
}

// The local subfolder of a suffix, as the tree spells it ("-fil" -> "-Fil").
QString subpastaLocal(const QString& sufixo)
{
    // The result must match the folders the constructor makes, letter for letter; an unknown
    // suffix comes back as it was given.
    const QString s = sufixo.toLower();
    if (s == QLatin1String("-fil")) return QStringLiteral("-Fil");
    if (s == QLatin1String("-resp")) return QStringLiteral("-Resp");
    if (s == QLatin1String("-danfes")) return QStringLiteral("-Danfes");
    return sufixo;
}

// Both the list of tables INSERTCTE accepts and the order in which ResetBancoDeDados deletes. A
// new staging table has to be added here for either to handle it.
const QStringList kTabelasEncenacao{QStringLiteral("CTE"), QStringLiteral("CTE_CAB"), QStringLiteral("CTE_COMPLEMENTO"),
                                    QStringLiteral("CTE_VALORES"), QStringLiteral("CTE_ITENS")};

} // namespace

QString CondicaoCte::where() const
{
    // The names n, s, f and m must match those in params(); atualiza adds its own as v0, v1 and so
    // on, which keeps the two sets apart in one statement.
    return QStringLiteral("NRO_CTE = :n AND SERIE_CTE = :s AND COD_FILIAL = :f AND MODELO_CTE = :m");
}

QVariantMap CondicaoCte::params() const
{
    // The branch is bound as a number. The leading "0" makes an empty branch 0 and changes no
    // other value: "000195" becomes "0000195", then 195.
    return {{QStringLiteral("n"), numero}, {QStringLiteral("s"), serie},
            {QStringLiteral("f"), (QStringLiteral("0") + filial).toLongLong()}, {QStringLiteral("m"), modelo}};
}

EmissorTransporte::EmissorTransporte(TdtmNFE& nfe, vk::nfe::RegistroDocumento& registro, vk::nfe::RelogioNfe& relogio,
                                     const QString& pastaPrograma)
    : qryEnviadas(nfe.dtbNFE, &nfe.ibtNFE),
      qryDanfe(nfe.dtbNFE, &nfe.ibtNFE),
      qryImpressa(nfe.dtbNFE, &nfe.ibtNFE),
      m_nfe(nfe),
      m_registro(registro),
      m_relogio(relogio)
{
    // The clock is read once, here, and both the month's name and the local folder come from that
    // one date.
    const QDate hoje = m_relogio.agora().date();
    PastaMes = NomeDoMesAbreviado(hoje.month()) + QString::number(hoje.year());
    const QString programa = pastaPrograma.isEmpty() ? vk::os::localPath(QStringLiteral("C:\\DriveVKQ")) : pastaPrograma;
    PastaLocal = comBarra(programa) + QStringLiteral("CTE/") + PastaMes + QLatin1Char('/');
    // The first three folders serve the plain layout, the MDFe and CTE trees the ACBrMonitor one;
    // Nome_dos_arquivos builds paths into them without making them.
    for (const char* sub : {"-Danfes", "-Fil", "-Resp", "MDFe", "MDFe/-Danfes", "MDFe/-Fil", "MDFe/-Resp", "CTE", "CTE/-Danfes",
                            "CTE/-Fil", "CTE/-Resp"})
        QDir().mkpath(PastaLocal + QLatin1String(sub));
    Ativa_Modelo_Exportacao();
    // Calling an empty std::function throws, so until an opener is installed this one answers
    // "could not open".
    abrePdf = [](const QString&) { return false; };
}

EmissorTransporte::~EmissorTransporte() = default;

void EmissorTransporte::muda()
{
    if (aoMudar) aoMudar();
}

void EmissorTransporte::Ativa_Modelo_Exportacao()
{
    try {
        // The first test short-circuits, so the table is asked whether it is active only when it
        // exists; in either other case it is opened here.
        if (!m_nfe.tabela(QStringLiteral("ConfigNFE")) || !m_nfe.tblConfigNFE().Active())
            m_nfe.dtmNFEOpen({QStringLiteral("ConfigNFE")});
        vk::db::Table& config = m_nfe.tblConfigNFE();
        if (config.IsEmpty()) return;
        const QString tipo = config.FieldByName(QStringLiteral("TIPO_EMISSOR")).AsString().trimmed();
        EmissorProprio = tipo == QLatin1String("VKQ");
        if (tipo == QLatin1String("VKQ") || tipo == QLatin1String("ACBR") || tipo == QLatin1String("ALFASIG")) TipoEmissor = tipo;
    } catch (const vk::db::DbError&) {
        // No fiscal settings yet: no emitter kind; a document then gets no layout.
    }
}

void EmissorTransporte::AjustaCnpj_do_Emitente(const QString& cnpj)
{
    // The lookup works on a copy that starts with the current selection, so whatever it leaves
    // untouched keeps its previous value when copied back.
    vk::nfe::EmitenteNfe e;
    e.pastaComunicacao = PastaComunicacao;
    e.cnpj = CnpjEmitente;
    e.codFilial = CodFilial;
    e.AjustaCnpj_do_Emitente(m_nfe, cnpj, TipoDocumento);
    PastaComunicacao = vk::os::localPath(e.pastaComunicacao);
    // File names are appended directly to this folder, so it must end in a separator unless it is
    // empty.
    if (!PastaComunicacao.isEmpty() && !PastaComunicacao.endsWith(QLatin1Char('/'))) PastaComunicacao += QLatin1Char('/');
    CnpjEmitente = e.cnpj;
    CodFilial = e.codFilial;
}

CondicaoCte EmissorTransporte::RetornaCondicaoCte(int numero, int serie, int modelo, const QString& filial) const
{
    return {numero, serie, filial.isEmpty() ? QStringLiteral("0") : filial, modelo};
}

bool EmissorTransporte::layoutAcbr() const
{
    // An MDF-e answers true whatever emitter the settings choose; a CT-e does so only for "ACBR".
    return TipoDocumento == QLatin1String("MDFE") || TipoEmissor == QLatin1String("ACBR");
}

bool EmissorTransporte::Nome_dos_arquivos(const QString& nome, const QString& sufixo, qint64 serie, qint64 numero)
{
    const QString n = nome.toUpper();
    const QString fim = QLatin1Char('#') + CnpjEmitente + QStringLiteral(".txt");
    const QString sub = sufixo.toLower();
    if (n == QLatin1String("COPIAR")) {
        // Copying works on the paths left by the last naming call, so the files must be named
        // first. ACBrMonitor is given the ".ini" name, the other emitters the ".txt" one.
        const QString alvo = layoutAcbr() ? ArquivoIni : ArquivoComunicacao;
        if (!vk::nfe::entregaAoEmissor(ArquivoLocal, alvo, m_relogio, erroEntrega)) return false;
        return true;
    }
    if (n == QLatin1String("COPIAR_RETORNO")) {
        // The old local reply is removed first, so that a failed copy does not leave an earlier
        // answer to be read as the new one.
        QFile::remove(ArquivoLocal);
        return CopiaArquivo(ArquivoComunicacao, ArquivoLocal);
    }
    if (!layoutAcbr()) {
        QString arquivo;
        // Contingency has one fixed name without a CNPJ. A voided range joins its two ends with a
        // hyphen, so 10 in numero and 20 in serie give "inutilizacte10-20#<cnpj>.txt". For other
        // files the own emitter's name carries series and number, the outside one's the number
        // alone.
        if (n == QLatin1String("CONTINGENCIA"))
            arquivo = QStringLiteral("contingencia.txt");
        else if (n == QLatin1String("INUTILIZACTE") || n == QLatin1String("RESP-INUTILIZACTE"))
            arquivo = nome + QString::number(numero) + QLatin1Char('-') + QString::number(serie) + fim;
        else if (EmissorProprio)
            arquivo = nome + PreencheZeros(serie, 3) + PreencheZeros(numero, 6) + fim;
        else
            arquivo = nome + PreencheZeros(numero, 9) + fim;
        // The names are lower case, as the emitter writes and looks for them; the folders keep
        // their own spelling (on this system a folder's name is told apart by its case).
        arquivo = arquivo.toLower();
        ArquivoComunicacao = PastaComunicacao + sub + QLatin1Char('/') + arquivo;
        ArquivoLocal = PastaLocal + subpastaLocal(sub) + QLatin1Char('/') + arquivo;
        return true;
    }
    const QString k = TipoDocumento == QLatin1String("MDFE") ? QStringLiteral("MDFe") : QStringLiteral("CTE");
    if (n.startsWith(QLatin1String("RESP-"))) {
        // Every ACBrMonitor reply comes from the same file, whatever document is asked for; only
        // the local copy is named after the number. The fallback serves a reply named before any
        // send has set ArquivoSaida.
        ArquivoComunicacao = ArquivoSaida.isEmpty() ? PastaComunicacao + QStringLiteral("sai.txt") : ArquivoSaida;
        ArquivoLocal = PastaLocal + k + QLatin1Char('/') + subpastaLocal(sub) + QLatin1Char('/') +
                       (nome + PreencheZeros(numero, 9) + fim).toLower();
        return true;
    }
    const QString arquivo = (nome + PreencheZeros(serie, 3) + PreencheZeros(numero, 6) + fim).toLower();
    const QString pastaK = PastaComunicacao + k.toLower() + QLatin1Char('/');
    // These folders depend on the emitter selected at the moment, so they are made at each naming
    // and not in the constructor.
    QDir().mkpath(pastaK);
    QDir().mkpath(pastaK + QStringLiteral("-fil"));
    ArquivoComunicacao = pastaK + sub + QLatin1Char('/') + arquivo;
    ArquivoLocal = PastaLocal + k + QLatin1Char('/') + subpastaLocal(sub) + QLatin1Char('/') + arquivo;
    // The four characters cut off are ".txt", so "x.txt" becomes "x.ini" in the same folder.
    ArquivoIni = ArquivoComunicacao.left(ArquivoComunicacao.size() - 4) + QStringLiteral(".ini");
    ArquivoSaida = PastaComunicacao + QStringLiteral("sai.txt");
    return true;
}

bool EmissorTransporte::entrega(const QByteArray& conteudo)
{
    erroEntrega.clear();
    QDir().mkpath(QFileInfo(ArquivoLocal).absolutePath());
    QFile f(ArquivoLocal);
    // A short write or a failed flush counts as a failure, so a truncated file is not handed over.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(conteudo) != conteudo.size() || !f.flush()) {
        erroEntrega = QStringLiteral("Não foi possível gravar ") + ArquivoLocal;
        return false;
    }
    // Closed before the hand-over, which reads the file again by its path.
    f.close();
    return Nome_dos_arquivos(QStringLiteral("Copiar"), QString(), 0, 0);
}

// ---- Staging ----

bool EmissorTransporte::ResetBancoDeDados(int numero, int serie, int id, int modelo, const QString& cnpj)
{
    m_nfe.dtmConectBanco(true);
    // The lookup takes the first row that fits; without a CNPJ, documents of different emitters
    // with the same number, series and model are not told apart.
    if (id == 0) {
        QString onde = QStringLiteral("NCT = :n AND SERIE = :s AND MOD = :m");
        QVariantMap p{{QStringLiteral("n"), numero}, {QStringLiteral("s"), serie}, {QStringLiteral("m"), QString::number(modelo)}};
        if (!cnpj.isEmpty()) {
            onde += QStringLiteral(" AND CNPJ_CTE = :c");
            p.insert(QStringLiteral("c"), cnpj);
        }
        id = m_nfe.primeiraLinha(QStringLiteral("CTE"), onde, p, QStringLiteral("ID_CTE")).value(QStringLiteral("ID_CTE")).toInt();
    }
    // A lookup that finds nothing gives 0 and stops here, before any delete.
    if (id <= 0) return false;
    return gravaEstado([&](TdtmNFE& nfe) {
        for (const QString& t : kTabelasEncenacao)
            nfe.DeleteRegistro(t, QStringLiteral("ID_CTE = :i"), {{QStringLiteral("i"), id}});
    });
}

vk::Gravacao EmissorTransporte::INSERTCTE(const QString& tabela, const QStringList& pares)
{
    if (tabela.compare(QLatin1String("COMMIT"), Qt::CaseInsensitive) == 0) {
        if (!m_encenacao) return vk::Gravacao();
        // The operation is taken out of the member before the commit, so whatever the outcome the
        // next row starts a new one and never joins rows already committed or refused.
        std::unique_ptr<Operacao> op = std::move(m_encenacao);
        return op->commit();
    }
    const QString t = tabela.toUpper();
    // Tested before an operation is opened, so a wrong name leaves none behind. It is reported by
    // a DbError, not through the returned value.
    if (!kTabelasEncenacao.contains(t)) throw vk::db::DbError(QStringLiteral("Tabela de envio desconhecida: ") + tabela);
    // The first row opens the operation and later ones join it; nothing is committed until
    // "COMMIT" is passed.
    if (!m_encenacao) m_encenacao = std::make_unique<Operacao>(Contexto::daNfe(m_nfe));
    m_encenacao->nfe().INSERTFILE(t, pares);
    return vk::Gravacao();
}

int EmissorTransporte::IdNovoCte()
{
    m_nfe.dtmConectBanco(true);
    vk::db::Query q(m_nfe.dtbNFE, &m_nfe.ibtNFE);
    // A generator is not undone by a rollback: each call uses up a number, so concurrent sends get
    // different ids and an abandoned document leaves a gap.
    q.setSql(QStringLiteral("select gen_id(GERA_ID_CTE, 1) from RDB$DATABASE"));
    q.Open();
    return q.Fields(0).AsInteger();
}

QVariantMap EmissorTransporte::linhaDanfe(const CondicaoCte& c)
{
    return m_nfe.primeiraLinha(QStringLiteral("DANFECTE"), c.where(), c.params());
}

bool EmissorTransporte::CteValido()
{
    vk::db::MemTable& t = m_registro.tblNotas;
    if (t.IsEmpty()) return false;
    const CondicaoCte c = RetornaCondicaoCte(t.FieldByName(QStringLiteral("nro_not")).AsString().toInt(),
                                             t.FieldByName(QStringLiteral("nro_serie_not")).AsInteger(),
                                             t.FieldByName(QStringLiteral("Modelo")).AsInteger(), CodFilial);
    // A document without a row reads as 0, so it is not confirmed. Every state above 1 passes,
    // cancelled (6) and voided (7) included. The branch is that of the emitter selected last.
    return linhaDanfe(c).value(QStringLiteral("STATUS_CTE")).toInt() > 1;
}

QString EmissorTransporte::Numero_do_Status(const QString& cnpj, const QString& coluna, QString& valor, const QList<int>& documento)
{
    // Set first, so that the early return and a missing row both leave "0" in the parameter as
    // well as in the result.
    valor = QStringLiteral("0");
    if (documento.size() < 3) return valor;
    m_nfe.dtmConectBanco(true);
    // Must come before the row is read, because it sets CodFilial. The selection outlives the
    // call: the communication folder and CNPJ used for later file names change too.
    AjustaCnpj_do_Emitente(cnpj);
    const QVariantMap linha = linhaDanfe(RetornaCondicaoCte(documento[0], documento[1], documento[2], CodFilial));
    // The column is looked up in the row read, never put into the statement.
    if (!linha.isEmpty()) valor = vk::db::Field::textOf(linha.value(coluna.toUpper()));
    return valor;
}

QString EmissorTransporte::Retorna_Lista_de_Email(int idCte)
{
    QString lista;
    const auto junta = [&](const QString& texto) {
        // A field may hold several addresses: "a; ;b;" gives two lines, as blank parts are
        // dropped. Repeated addresses are kept.
        for (const QString& parte : texto.split(QLatin1Char(';')))
            if (!parte.trimmed().isEmpty()) lista += parte.trimmed() + QStringLiteral("\r\n");
    };
    const QVariantMap cte = m_nfe.primeiraLinha(QStringLiteral("CTE"), QStringLiteral("ID_CTE = :i"), {{QStringLiteral("i"), idCte}},
                                                QStringLiteral("EMAIL_1, EMAIL_2"));
    // The ";" between the two fields keeps the last address of one from running into the first of
    // the other.
    junta(vk::db::Field::textOf(cte.value(QStringLiteral("EMAIL_1"))) + QLatin1Char(';') +
          vk::db::Field::textOf(cte.value(QStringLiteral("EMAIL_2"))));
    for (const QVariantMap& l : m_nfe.linhas(QStringLiteral("CTE_CAB"), QStringLiteral("ID_CTE = :i"), {{QStringLiteral("i"), idCte}},
                                             {}, QStringLiteral("EMAIL")))
        junta(vk::db::Field::textOf(l.value(QStringLiteral("EMAIL"))));
    return lista;
}

QString EmissorTransporte::ajusta_data_acbr(const QString& data, const QString& tipo)
{
    // Cut by position, without checking the text: "2024-03-05T14:30:00" gives "05/03/2024", and "
    // 14:30" is added for "HORA". The character between date and time may be anything; an empty
    // text gives "//".
    QString r = data.mid(8, 2) + QLatin1Char('/') + data.mid(5, 2) + QLatin1Char('/') + data.left(4);
    if (tipo.compare(QLatin1String("HORA"), Qt::CaseInsensitive) == 0) r += QLatin1Char(' ') + data.mid(11, 5);
    return r;
}

// ---- States ----

bool EmissorTransporte::gravaEstado(const std::function<void(TdtmNFE&)>& escreve)
{
    Operacao op(Contexto::daNfe(m_nfe));
    // The writer must use the module it is handed, which belongs to this operation; writes made
    // through m_nfe would not be part of the commit below.
    escreve(op.nfe());
    const vk::Gravacao g = op.commit();
    if (g) return true;
    painelVisivel = true;
    memoerro = g.motivo();
    // Called last, so that the window finds both the panel flag and the message already set.
    muda();
    return false;
}

void EmissorTransporte::atualiza(TdtmNFE& nfe, const CondicaoCte& c, const QVariantMap& colunas)
{
    QStringList sets;
    QVariantMap p = c.params();
    int i = 0;
    // The values are bound but the column names go into the statement's text, so they must come
    // from the code, never from input. A map holding STATUS_CTE alone gives "STATUS_CTE = :v0",
    // with the value bound as v0; at least one column is needed.
    for (auto it = colunas.cbegin(); it != colunas.cend(); ++it, ++i) {
        const QString nome = QStringLiteral("v%1").arg(i);
        sets << it.key() + QStringLiteral(" = :") + nome;
        p.insert(nome, it.value());
    }
    nfe.UPDATEFILE(QStringLiteral("DANFECTE"), sets.join(QStringLiteral(", ")), c.where(), p);
}

} // namespace vk::cte
