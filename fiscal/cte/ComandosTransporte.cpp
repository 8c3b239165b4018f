// The emitter window's commands: the batch send, print, e-mail and the ACBrMonitor command file.
#include "ComandosTransporte.h"

#include "DespejoCte.h"
#include "LayoutTransporte.h"

#include <base/frmfuncvkq.h>
#include <core/DialogosArquivo.h>
#include <core/Mensagens.h>
#include <core/Uteis.h>
#include <core/negocio/TabelasIbge.h>
#include <data/Operacao.h>
#include <data/dtmNFE.h>
#include <fiscal/nfe/RegistroDocumento.h>
#include <fiscal/nfe/TrocaEmissor.h>
#include <platform/db/DbError.h>
#include <platform/db/Field.h>
#include <platform/db/MemTable.h>
#include <platform/db/Table.h>
#include <platform/ui/ModalDoor.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace vk::cte {

namespace {

QString digitos(const QString& s)
{
    QString r;
    for (const QChar c : s)
        if (c.isDigit()) r += c;
    return r;
}

// An ACBrMonitor argument: a quote or a line break would end it or the command early.
QString argumento(const QString& v)
{
    QString r = v;
    r.replace(QLatin1Char('"'), QLatin1Char('\''));
    r.replace(QLatin1Char('\r'), QLatin1Char(' '));
    r.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return QLatin1Char('"') + r + QLatin1Char('"');
}

QString comando(const QString& nome, const QStringList& argumentos)
{
    return nome + QLatin1Char('(') + argumentos.join(QLatin1Char(',')) + QLatin1Char(')');
}

QString texto(const QVariantMap& l, const char* coluna)
{
    return vk::db::Field::textOf(l.value(QLatin1String(coluna))).trimmed();
}

} // namespace

ComandosTransporte::ComandosTransporte(EmissorTransporte& emissor, TabelasIbge* ibge) : m_e(emissor), m_ibge(ibge) {}

ComandosTransporte::~ComandosTransporte() = default;

TabelasIbge& ComandosTransporte::ibge()
{
    if (m_ibge) return *m_ibge;
    if (tabelasIbge) return *tabelasIbge;
    if (!m_ibgeProprio) m_ibgeProprio = std::make_unique<TabelasIbge>();
    return *m_ibgeProprio;
}

void ComandosTransporte::ligaComandos()
{
    m_e.comandos.imprime = [this](int numero, int serie, int modelo) {
        const QVariantMap l = m_e.linhaDanfe(m_e.RetornaCondicaoCte(numero, serie, modelo, m_e.CodFilial));
        const QString chave = texto(l, "CHAVE_CTE");
        if (!chave.isEmpty()) EnviarPrintCTE(chave);
    };
    m_e.comandos.email = [this](int numero, int serie, int modelo, const QString& enderecos) {
        const QVariantMap l = m_e.linhaDanfe(m_e.RetornaCondicaoCte(numero, serie, modelo, m_e.CodFilial));
        const QString chave = texto(l, "CHAVE_CTE");
        if (!chave.isEmpty()) EnviarEmail(chave, enderecos);
    };
    m_e.comandos.pdfMdfe = [this](const QString& chave) {
        m_e.Nome_dos_arquivos(QStringLiteral("PathPdfMdfe"), QStringLiteral("-fil"), 0, 0);
        Criar_comando_acbr(QStringLiteral("PATH_PDF_MDFE"), chave, QString());
    };
}

QVariantMap ComandosTransporte::configuracao()
{
    vk::db::Table& t = m_e.nfe().tblConfigNFE();
    QVariantMap l;
    if (!t.Active() || t.Eof()) return l;
    for (const char* c : {"TIPO_EMISSOR", "CONTINGENCIA", "NRO_COPIAS1", "PATH_PRINT_1", "PATH_PRINT_2", "PATH_PRINT_3", "COD_UF_EMI",
                          "TIPO_IMP_DANF", "COD_MUN_EMI", "MUN_EMI", "UF_EMI", "CNPJ_EMI", "CPF_EMI", "TIPO_EMI", "IE_EMI", "IM_EMI",
                          "CNAE_EMI", "COD_REG_TRIB", "NOM_EMI", "FAN_EMI", "FONE_EMI", "END_EMI", "NRO_END_EMI", "COMPL_EMI",
                          "BAI_EMI", "CEP_EMI", "COD_PAIS_EMI", "PAIS_EMI", "NRO_COPIAS2", "NRO_RNTRC"})
        l.insert(QLatin1String(c), t.FieldByName(QLatin1String(c)).AsString().trimmed());
    return l;
}

// ---- The batch send ----

void ComandosTransporte::esperaEnvioAnterior()
{
    if (!m_envioPendente.ativo) return;
    const Pendente p = m_envioPendente;
    m_envioPendente = Pendente();
    const QString tipo = m_e.TipoDocumento;
    const QString saida = m_e.ArquivoSaida;
    m_e.TipoDocumento = p.mdfe ? QStringLiteral("MDFE") : QStringLiteral("CTE");
    for (int i = 0; i < 100; ++i) {
        const int r = p.mdfe ? m_e.ColetaRetorno_MDFe(QStringLiteral("Mdfe"), p.numero, p.serie, p.modelo)
                             : m_e.ColetaRetorno(QStringLiteral("Cte"), p.numero, p.serie, p.modelo);
        // Confirmed here, its print waits for the timers: a print command now would delete the
        // reply of the send that follows.
        if (r == Sucesso) m_e.imprimePendente = true;
        if (r != SemResposta) break;
        m_e.relogio().espera(500);
    }
    m_e.TipoDocumento = tipo;
    m_e.ArquivoSaida = saida;
}

void ComandosTransporte::CteEletronico()
{
    m_envioPendente = Pendente();
    m_e.envioAcbr = {};
    TdtmNFE& nfe = m_e.nfe();
    nfe.dtmConectBanco(true);
    if (!nfe.tblConfigNFE().Active()) nfe.dtmNFEOpen({QStringLiteral("ConfigNFE")});
    vk::db::MemTable& notas = m_e.registro().tblNotas;
    const QVariantMap c0 = configuracao();
    const int copias = c0.value(QStringLiteral("NRO_COPIAS1")).toInt();
    if (copias == 100) {
        bool ok = false;
        const QString r = vk::core::pedeTexto(QString::fromUtf8("Cópias de nota"), QStringLiteral("Número de copias para nota fiscal"),
                                              QString::number(NumeroCopias), &ok);
        NumeroCopias = ok ? digitos(r).left(3).toInt() : NumeroCopias;
    } else if (copias == 101) {
        NumeroCopias = 0;
        if (mostraListaImpressoras) mostraListaImpressoras();
    }
    for (notas.First(); !notas.Eof(); notas.Next()) {
        const int numero = notas.FieldByName(QStringLiteral("nro_not")).AsString().trimmed().toInt();
        const int serie = notas.FieldByName(QStringLiteral("nro_serie_not")).AsInteger();
        const int modelo = notas.FieldByName(QStringLiteral("Modelo")).AsInteger();
        m_e.TipoDocumento = modelo == 58 ? QStringLiteral("MDFE") : QStringLiteral("CTE");
        m_e.AjustaCnpj_do_Emitente(notas.FieldByName(QStringLiteral("cnpj_emitente")).AsString());
        const QString tipo = modelo == 58 ? QStringLiteral("MDFE") : QStringLiteral("CTE");
        m_e.CondicaoAtual = m_e.RetornaCondicaoCte(numero, serie, modelo, m_e.CodFilial);
        const QVariantMap linha = m_e.linhaDanfe(m_e.CondicaoAtual);
        if (linha.isEmpty()) {
            EnviarCteEletronico(true);
            continue;
        }
        m_e.NumeroAleatorio = linha.value(QStringLiteral("NRO_ALEAT_ENVIO")).toInt();
        const int estado = linha.value(QStringLiteral("STATUS_CTE")).toInt();
        if (estado == 1) {
            EnviarCteEletronico(false);
        } else if (estado == 7) {
            vk::ui::ShowMessage(QStringLiteral("Este ") + tipo + QStringLiteral(" foi inutilizado\r\nno dia ") +
                                linha.value(QStringLiteral("DATA_ENVIO")).toDate().toString(QStringLiteral("dd/MM/yyyy")));
        } else {
            // Already sent: joins this batch and goes to print again.
            const CondicaoCte c = m_e.CondicaoAtual;
            if (m_e.gravaEstado([&](TdtmNFE& n) {
                    m_e.atualiza(n, c, {{QStringLiteral("DATA_ENVIO"), m_e.diaEnvio}, {QStringLiteral("TIMER_ENVIO"), m_e.TimerEnvio}});
                }))
                EnviarPrintCTE(texto(m_e.linhaDanfe(c), "CHAVE_CTE"));
        }
    }
    m_envioPendente = Pendente(); // the last one's reply is the timers'
    m_e.EnvioProcessado = true;
    if (m_e.TipoDocumento == QLatin1String("CTE")) m_e.Verifica_CTE_Penduradas();
}

bool ComandosTransporte::Ajustar_dados_do_cte(int idCte, QString& erro)
{
    TdtmNFE& nfe = m_e.nfe();
    const QVariantMap c = configuracao();
    const QVariantMap cte = nfe.primeiraLinha(QStringLiteral("CTE"), QStringLiteral("ID_CTE = :i"), {{QStringLiteral("i"), idCte}});
    if (cte.isEmpty()) {
        erro = QStringLiteral("Documento sem dados de envio");
        return false;
    }
    const QString numero = texto(cte, "NCT");
    // A town the list does not know would reach the emitter as code 0: the document stops here.
    const auto codigo = [&](const QString& cidade, const QString& uf, const QString& cep) -> QString {
        const QString cod = ibge().BuscaCidade_IBGE(cidade, uf, cep);
        if (cod.toLongLong() <= 0 && erro.isEmpty())
            erro = QString::fromUtf8("Município sem código IBGE: ") + cidade + QStringLiteral(" - ") + uf + QStringLiteral(" (documento ") +
                   numero + QLatin1Char(')');
        return cod;
    };
    const QString ini = codigo(texto(cte, "XMUNINI"), texto(cte, "UFINI"), QString());
    const QString fim = codigo(texto(cte, "XMUNFIM"), texto(cte, "UFFIM"), QString());
    const QList<QVariantMap> partes =
        nfe.linhas(QStringLiteral("CTE_CAB"), QStringLiteral("ID_CTE = :i"), {{QStringLiteral("i"), idCte}});
    QList<QPair<QString, QString>> cmun;
    for (const QVariantMap& p : partes) {
        const QString rotulo = texto(p, "ROTULO_CAB").toUpper();
        if (rotulo == QLatin1String("EMITE") || rotulo.startsWith(QLatin1String("VEIC")) || rotulo == QLatin1String("MOTORISTA") ||
            rotulo.startsWith(QLatin1String("VEIT")))
            continue;
        cmun.append({texto(p, "ROTULO_CAB"), codigo(texto(p, "XMUN"), texto(p, "UF"), texto(p, "CEP"))});
    }
    if (!erro.isEmpty()) return false;
    Operacao op(Contexto::daNfe(nfe));
    op.nfe().UPDATEFILE(QStringLiteral("CTE"),
                        QStringLiteral("CUF = :uf, TPIMP = :tp, VERPROC = 'cte2g', CMUNENV = :ce, XMUNENV = :xe, UFENV = :ue, "
                                       "CMUNINI = :ci, CMUNFIM = :cf"),
                        QStringLiteral("ID_CTE = :i"),
                        {{QStringLiteral("uf"), c.value(QStringLiteral("COD_UF_EMI")).toString().left(2)},
                         {QStringLiteral("tp"), c.value(QStringLiteral("TIPO_IMP_DANF")).toString().left(1)},
                         {QStringLiteral("ce"), digitos(c.value(QStringLiteral("COD_MUN_EMI")).toString()).toLongLong()},
                         {QStringLiteral("xe"), c.value(QStringLiteral("MUN_EMI"))},
                         {QStringLiteral("ue"), c.value(QStringLiteral("UF_EMI")).toString().left(2)},
                         {QStringLiteral("ci"), ini.toLongLong()},
                         {QStringLiteral("cf"), fim.toLongLong()},
                         {QStringLiteral("i"), idCte}});
    for (const auto& [rotulo, cod] : cmun)
        op.nfe().UPDATEFILE(QStringLiteral("CTE_CAB"), QStringLiteral("CMUN = :c"), QStringLiteral("ID_CTE = :i AND ROTULO_CAB = :r"),
                            {{QStringLiteral("c"), cod}, {QStringLiteral("i"), idCte}, {QStringLiteral("r"), rotulo}});
    // The emitter's party row is the settings' of this send, never an older one.
    op.nfe().DeleteRegistro(QStringLiteral("CTE_CAB"), QStringLiteral("ID_CTE = :i AND ROTULO_CAB = 'EMITE'"),
                            {{QStringLiteral("i"), idCte}});
    const auto v = [&](const char* k) { return c.value(QLatin1String(k)).toString(); };
    op.nfe().INSERTFILE(QStringLiteral("CTE_CAB"),
                        {QStringLiteral("ID_CTE"), QString::number(idCte), QStringLiteral("ROTULO_CAB"), QStringLiteral("EMITE"),
                         QStringLiteral("CNPJ"), digitos(v("CNPJ_EMI")).left(14), QStringLiteral("CPF"), digitos(v("CPF_EMI")).left(11),
                         QStringLiteral("TIPO"), v("TIPO_EMI").left(1), QStringLiteral("IE"), digitos(v("IE_EMI")).left(14),
                         QStringLiteral("IM"), digitos(v("IM_EMI")).left(15), QStringLiteral("CNAE"), digitos(v("CNAE_EMI")).left(7),
                         QStringLiteral("CRT"), v("COD_REG_TRIB").left(1), QStringLiteral("XNOME"), v("NOM_EMI").left(60),
                         QStringLiteral("XFANT"), v("FAN_EMI").left(60), QStringLiteral("FONE"), digitos(v("FONE_EMI")).left(20),
                         QStringLiteral("XLGR"), v("END_EMI").left(250), QStringLiteral("NRO"), v("NRO_END_EMI").left(20),
                         QStringLiteral("XCPL"), v("COMPL_EMI").left(60), QStringLiteral("XBAIRRO"), v("BAI_EMI").left(60),
                         QStringLiteral("CMUN"), digitos(v("COD_MUN_EMI")).left(7), QStringLiteral("XMUN"), v("MUN_EMI").left(60),
                         QStringLiteral("UF"), v("UF_EMI").left(2), QStringLiteral("CEP"), digitos(v("CEP_EMI")).left(10),
                         QStringLiteral("CPAIS"), v("COD_PAIS_EMI").left(5), QStringLiteral("XPAIS"), v("PAIS_EMI").left(60)});
    const vk::Gravacao g = op.commit();
    if (!g) erro = g.motivo();
    return g.gravou();
}

bool ComandosTransporte::EnviarCteEletronico(bool novo)
{
    vk::db::MemTable& notas = m_e.registro().tblNotas;
    const int id = notas.FieldByName(QStringLiteral("nota")).AsInteger();
    const int numero = notas.FieldByName(QStringLiteral("nro_not")).AsString().trimmed().toInt();
    const int serie = notas.FieldByName(QStringLiteral("nro_serie_not")).AsInteger();
    const bool mdfe = m_e.TipoDocumento == QLatin1String("MDFE");
    const auto falha = [&](const QString& motivo) {
        vk::ui::ShowMessage((mdfe ? QStringLiteral("MDFE ") : QStringLiteral("CTE ")) + QString::number(numero) +
                            QStringLiteral(" não gerado\n\r") + motivo);
        return false;
    };
    try {
        QString erro;
        if (!Ajustar_dados_do_cte(id, erro)) return falha(erro);
        QByteArray conteudo;
        if (!mdfe && m_e.EmissorProprio) {
            conteudo = despejoEncenacao(m_e.nfe(), id);
        } else {
            if (novo) m_e.NumeroAleatorio = 0;
            if (!escritorLayout && (mdfe || m_e.TipoEmissor == QLatin1String("ACBR") || m_e.TipoEmissor == QLatin1String("ALFASIG"))) {
                const PedidoLayout pedido{id, configuracao(), m_e.relogio().agora(), m_e.NumeroAleatorio};
                const TextoLayout t = mdfe                                     ? escreveMdfe(m_e.nfe(), pedido)
                                      : m_e.TipoEmissor == QLatin1String("ACBR") ? escreveCteAcbr(m_e.nfe(), pedido)
                                                                                 : escreveCteSeccionado(m_e.nfe(), pedido);
                if (!t.erro.isEmpty()) return falha(t.erro);
                conteudo = t.bytes;
                m_e.NumeroAleatorio = t.numeroAleatorio;
            } else {
                if (!escritorLayout) return falha(QString::fromUtf8("Leiaute do emissor não disponível: ") + m_e.TipoEmissor);
                conteudo = escritorLayout(m_e, id);
            }
        }
        m_e.Nome_dos_arquivos(mdfe ? QStringLiteral("Mdfe") : QStringLiteral("cte"), QStringLiteral("-fil"), serie, numero);
        if (!m_e.entrega(conteudo)) return falha(m_e.erroEntrega);
        if (mdfe || m_e.layoutAcbr()) {
            esperaEnvioAnterior();
            Criar_comando_acbr(mdfe ? QStringLiteral("Envia_MDFE") : QStringLiteral("Envia_CTE"), QString(), QString());
            m_envioPendente = {true, mdfe, numero, serie, notas.FieldByName(QStringLiteral("Modelo")).AsInteger()};
            m_e.envioAcbr = {true, numero, serie, m_envioPendente.modelo};
        }
        if (!registraEnvio(novo)) return falha(m_e.memoerro);
    } catch (const vk::db::DbError& e) {
        return falha(QString::fromUtf8("Falha ao ler os dados do documento."));
    }
    return true;
}

bool ComandosTransporte::registraEnvio(bool novo)
{
    vk::db::MemTable& notas = m_e.registro().tblNotas;
    const CondicaoCte c = m_e.RetornaCondicaoCte(notas.FieldByName(QStringLiteral("nro_not")).AsString().trimmed().toInt(),
                                                 notas.FieldByName(QStringLiteral("nro_serie_not")).AsInteger(),
                                                 notas.FieldByName(QStringLiteral("Modelo")).AsInteger(), m_e.CodFilial);
    m_e.CondicaoAtual = c;
    return m_e.gravaEstado([&](TdtmNFE& nfe) {
        if (novo) {
            nfe.INSERTFILE(QStringLiteral("DANFECTE"),
                           {QStringLiteral("NRO_CTE"), QString::number(c.numero), QStringLiteral("SERIE_CTE"), QString::number(c.serie),
                            QStringLiteral("MODELO_CTE"), QString::number(c.modelo), QStringLiteral("COD_FILIAL"),
                            QString::number((QStringLiteral("0") + c.filial).toLongLong()), QStringLiteral("CNPJ_CTE"), m_e.CnpjEmitente,
                            QStringLiteral("RESULTADO"), QStringLiteral("0"), QStringLiteral("STATUS_CTE"), QStringLiteral("1"),
                            QStringLiteral("DES_STATUS_CTE"), QStringLiteral("ENVIADA"), QStringLiteral("NRO_ALEAT_ENVIO"),
                            QString::number(m_e.NumeroAleatorio), QStringLiteral("DATA_ENVIO"), m_e.diaEnvio.toString(Qt::ISODate),
                            QStringLiteral("TIMER_ENVIO"), QString::number(m_e.TimerEnvio)});
            return;
        }
        m_e.atualiza(nfe, c,
                     {{QStringLiteral("STATUS_CTE"), 1}, {QStringLiteral("DES_STATUS_CTE"), QStringLiteral("REENVIADA")},
                      {QStringLiteral("CHAVE_CTE"), QString()}, {QStringLiteral("MENSAGEM"), QString()},
                      {QStringLiteral("MENSAGEM_2"), QString()}, {QStringLiteral("EMAIL_ENVIO"), QString()},
                      {QStringLiteral("RECIBO"), QString()}, {QStringLiteral("NROLOTE"), QString()},
                      {QStringLiteral("NPROTOCOLO"), QString()}, {QStringLiteral("DATA_ENVIO"), m_e.diaEnvio},
                      {QStringLiteral("TIMER_ENVIO"), m_e.TimerEnvio}});
    });
}

// ---- Print and e-mail ----

bool ComandosTransporte::EnviarPrintCTE(const QString& chave)
{
    const bool mdfe = m_e.TipoDocumento == QLatin1String("MDFE");
    if (chave.isEmpty()) {
        bool algum = false;
        vk::db::MemTable& notas = m_e.registro().tblNotas;
        for (notas.First(); !notas.Eof(); notas.Next()) {
            m_e.AjustaCnpj_do_Emitente(notas.FieldByName(QStringLiteral("cnpj_emitente")).AsString());
            const CondicaoCte c = m_e.RetornaCondicaoCte(notas.FieldByName(QStringLiteral("nro_not")).AsString().trimmed().toInt(),
                                                         notas.FieldByName(QStringLiteral("nro_serie_not")).AsInteger(),
                                                         notas.FieldByName(QStringLiteral("Modelo")).AsInteger(), m_e.CodFilial);
            const QVariantMap l = m_e.linhaDanfe(c);
            if (l.value(QStringLiteral("STATUS_CTE")).toInt() == 2 && !texto(l, "CHAVE_CTE").isEmpty())
                algum = EnviarPrintCTE(texto(l, "CHAVE_CTE")) || algum;
        }
        return algum;
    }
    const QVariantMap l = m_e.nfe().primeiraLinha(QStringLiteral("DANFECTE"), QStringLiteral("CHAVE_CTE = :k"), {{QStringLiteral("k"), chave}});
    m_e.Nome_dos_arquivos(mdfe ? QStringLiteral("damdfe") : QStringLiteral("dacte"), QStringLiteral("-fil"),
                          l.value(QStringLiteral("SERIE_CTE")).toInt(), l.value(QStringLiteral("NRO_CTE")).toInt());
    const QVariantMap c = configuracao();
    const QString p1 = c.value(QStringLiteral("PATH_PRINT_1")).toString(), p2 = c.value(QStringLiteral("PATH_PRINT_2")).toString(),
                  p3 = c.value(QStringLiteral("PATH_PRINT_3")).toString();
    vk::nfe::ArquivoComando a;
    a.linha(QStringLiteral("ChaveCte"), chave);
    ListaImpressoras.clear();
    const int copias = c.value(QStringLiteral("NRO_COPIAS1")).toInt();
    if (copias == 100) {
        for (int i = 0; i < (mdfe ? 1 : NumeroCopias); ++i) a.linha(QStringLiteral("Impressora"), p1);
        ListaImpressoras = p1 + QLatin1Char('^');
    } else if (copias == 101) {
        vk::db::MemTable& lista = m_e.nfe().tblListPrint;
        if (lista.Active())
            for (lista.First(); !lista.Eof(); lista.Next()) {
                const QString impressora = lista.FieldByName(QStringLiteral("printSetup")).AsString();
                for (int i = 0; i < lista.FieldByName(QStringLiteral("nCopia")).AsInteger(); ++i) {
                    a.linha(QStringLiteral("Impressora"), impressora);
                    ListaImpressoras += impressora + QLatin1Char('^');
                }
            }
    } else {
        if (!mdfe && !p1.isEmpty()) {
            a.linha(QStringLiteral("Impressora"), p1);
            a.linha(QStringLiteral("Impressora"), p1);
        }
        if (!mdfe && !p2.isEmpty()) a.linha(QStringLiteral("Impressora"), p2);
        if (!mdfe && !p3.isEmpty()) a.linha(QStringLiteral("Impressora"), p3);
        for (const QString& p : {p1, p2, p3})
            if (!p.isEmpty()) ListaImpressoras += p + QLatin1Char('^');
    }
    if (mdfe) {
        QFile f(m_e.ArquivoLocal);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(a.bytes());
        Criar_comando_acbr(QStringLiteral("Print_MDFE"), chave, QString());
    } else if (m_e.layoutAcbr()) {
        if (!m_e.entrega(a.bytes())) return false;
        Criar_comando_acbr(QStringLiteral("Print_CTE"), chave, QString());
    } else if (!m_e.entrega(a.bytes())) {
        return false;
    }
    return m_e.gravaEstado([&](TdtmNFE& nfe) {
        nfe.UPDATEFILE(QStringLiteral("DANFECTE"), QStringLiteral("STATUS_CTE = 3, DES_STATUS_CTE = 'ENVIADA P/ IMPRESSAO'"),
                       QStringLiteral("CHAVE_CTE = :k"), {{QStringLiteral("k"), chave}});
    });
}

bool ComandosTransporte::EnviarEmail(const QString& chave, const QString& lista)
{
    memoTmp = lista;
    QStringList enderecos;
    for (const QString& l : lista.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts))
        if (!l.trimmed().isEmpty()) enderecos << l.trimmed();
    if (enderecos.isEmpty()) return false;
    const bool mdfe = m_e.TipoDocumento == QLatin1String("MDFE");
    const QVariantMap l = m_e.nfe().primeiraLinha(QStringLiteral("DANFECTE"), QStringLiteral("CHAVE_CTE = :k"), {{QStringLiteral("k"), chave}});
    QDir().mkpath(m_e.PastaComunicacao + QStringLiteral("XmlTmp"));
    m_e.Nome_dos_arquivos(QStringLiteral("emailcte"), QStringLiteral("-fil"), l.value(QStringLiteral("SERIE_CTE")).toInt(),
                          l.value(QStringLiteral("NRO_CTE")).toInt());
    vk::nfe::ArquivoComando a;
    a.linha(QStringLiteral("ChaveCTE"), chave);
    for (const QString& e : enderecos) a.linha(QStringLiteral("destinatario"), e);
    a.linha(QStringLiteral("destinatario"), m_e.PastaLocal + QStringLiteral("-Danfes/"));
    a.linha(QStringLiteral("destinatario"), m_e.PastaComunicacao + QStringLiteral("XmlTmp/"));
    a.linha(QStringLiteral("assunto"), QStringLiteral("C.T.E. ") + texto(l, "NRO_CTE") + QStringLiteral(" emitida por ") +
                                           configuracao().value(QStringLiteral("NOM_EMI")).toString());
    a.linha(QStringLiteral("anexoPdf"), QStringLiteral("sim"));
    a.linha(QStringLiteral("anexoProtocolo"), QStringLiteral("sim"));
    if (!m_e.entrega(a.bytes())) return false;
    if (mdfe || m_e.layoutAcbr()) {
        m_e.relogio().espera(1500);
        Criar_comando_acbr(mdfe ? QStringLiteral("Email_MDFE") : QStringLiteral("Email_CTE"), chave, QString());
    }
    m_e.gravaEstado([&](TdtmNFE& nfe) {
        nfe.UPDATEFILE(QStringLiteral("DANFECTE"),
                       QStringLiteral("STATUS_CTE = 5, DES_STATUS_CTE = 'DANFE IMPRESSO / XML / EMAIL', LIST_EMAIL = :l"),
                       QStringLiteral("MODELO_CTE < 900 AND CHAVE_CTE = :k"), {{QStringLiteral("l"), lista}, {QStringLiteral("k"), chave}});
    });
    return false;
}

// ---- ACBrMonitor ----

void ComandosTransporte::Criar_comando_acbr(const QString& nome, const QString& chave, const QString& extra)
{
    const QString n = nome.toUpper();
    const QString arquivo = m_e.PastaComunicacao + n.toLower() + QStringLiteral("_ent.txt");
    QFile::remove(arquivo);
    if (!m_e.ArquivoSaida.isEmpty()) QFile::remove(m_e.ArquivoSaida);
    QStringList linhas;
    const QString k = argumento(chave);
    QStringList impressoras = ListaImpressoras.split(QLatin1Char('^'), Qt::SkipEmptyParts);
    if (ListaImpressoras.size() < 2) impressoras.clear();
    ListaImpressoras.clear();
    const auto email = [&](const QString& metodo) {
        QStringList e;
        for (const QString& l : memoTmp.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts))
            if (!l.trimmed().isEmpty()) e << l.trimmed();
        if (e.isEmpty()) return;
        QStringList args{argumento(e.takeFirst()), k, argumento(QStringLiteral("1"))};
        if (!e.isEmpty()) args << argumento(QString()) << argumento(e.join(QLatin1Char(';')));
        linhas << comando(metodo, args);
    };
    if (n == QLatin1String("ENVIA_CTE"))
        linhas << comando(QStringLiteral("CTe.CriarEnviarCTe"), {argumento(m_e.ArquivoIni)});
    else if (n == QLatin1String("CONSULTA_CTE"))
        linhas << comando(QStringLiteral("CTe.CONSULTARCTE"), {k});
    else if (n == QLatin1String("CANCELA_CTE"))
        linhas << comando(QStringLiteral("CTE.CANCELARCTE"), {k, argumento(extra)});
    else if (n == QLatin1String("PRINT_CTE")) {
        if (impressoras.isEmpty())
            linhas << comando(QStringLiteral("CTE.IMPRIMIRDACTE"), {k}) << comando(QStringLiteral("CTE.IMPRIMIRDACTEPDF"), {k});
        for (const QString& p : impressoras)
            linhas << comando(QStringLiteral("CTE.IMPRIMIRDACTE"), {k, argumento(p), QStringLiteral("1")})
                   << comando(QStringLiteral("CTE.IMPRIMIRDACTEPDF"), {k});
    } else if (n == QLatin1String("PATH_PDF_CTE"))
        linhas << comando(QStringLiteral("CTE.IMPRIMIRDACTEPDF"), {k});
    else if (n == QLatin1String("EMAIL_CTE"))
        email(QStringLiteral("CTE.EnviarEmail"));
    else if (n == QLatin1String("ENVIA_MDFE"))
        linhas << comando(QStringLiteral("MDFE.CRIARENVIARMDFE"), {argumento(m_e.ArquivoIni)});
    else if (n == QLatin1String("CONSULTA_MDFE"))
        linhas << comando(QStringLiteral("MDFE.CONSULTARMDFE"), {k});
    else if (n == QLatin1String("CANCELA_MDFE"))
        linhas << comando(QStringLiteral("MDFE.CANCELARMDFE"), {k, argumento(extra)});
    else if (n == QLatin1String("PRINT_MDFE")) {
        if (impressoras.isEmpty()) linhas << comando(QStringLiteral("MDFE.IMPRIMIRDAMDFE"), {k});
        for (const QString& p : impressoras)
            linhas << comando(QStringLiteral("MDFE.IMPRIMIRDAMDFE"), {k, argumento(p), QStringLiteral("1")});
    } else if (n == QLatin1String("PRINT_MDFE_PDF") || n == QLatin1String("PATH_PDF_MDFE"))
        linhas << comando(QStringLiteral("MDFE.IMPRIMIRDAMDFEPDF"), {k});
    else if (n == QLatin1String("EMAIL_MDFE"))
        email(QStringLiteral("MDFE.ENVIAREMAIL"));
    else if (n == QLatin1String("ENCERRA_MDFE"))
        linhas << comando(QStringLiteral("MDFE.ENCERRARMDFE"),
                          {k, argumento(m_e.relogio().agora().date().toString(QStringLiteral("dd/MM/yyyy"))), argumento(extra)});
    QByteArray bytes;
    for (const QString& l : linhas) bytes += vk::nfe::paraWindows1252(l) + "\r\n";
    QFile f(arquivo);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        f.write(bytes);
        f.close();
    }
    QString erro;
    vk::nfe::entregaAoEmissor(arquivo, m_e.PastaComunicacao + QStringLiteral("ent.txt"), m_e.relogio(), erro);
}

} // namespace vk::cte

namespace vk::cte {

namespace {

const QString kSemRetorno = QString::fromUtf8("Arquivo de retorno não localizado");
const QString LB = QStringLiteral("\r\n");

QString tipoDe(int modelo)
{
    return modelo == 58 ? QStringLiteral("MDFE") : QStringLiteral("CTE");
}

} // namespace

bool ComandosTransporte::emContingencia(const QString& cnpj, const QString& mensagem)
{
    TdtmNFE& nfe = m_e.nfe();
    nfe.dtmConectBanco(true);
    if (!nfe.tblConfigNFE().Active()) nfe.dtmNFEOpen({QStringLiteral("ConfigNFE")});
    m_e.AjustaCnpj_do_Emitente(cnpj);
    if (configuracao().value(QStringLiteral("CONTINGENCIA")).toInt() != 2) return false;
    MensagemAtencao(mensagem);
    return true;
}

bool ComandosTransporte::acbrNaoRecebe()
{
    if (m_e.TipoDocumento == QLatin1String("MDFE") || m_e.TipoEmissor != QLatin1String("ACBR")) return false;
    MensagemAtencao(QString::fromUtf8("O ACBrMonitor não recebe este comando para CT-e."));
    return true;
}

int ComandosTransporte::coleta(const QString& tipo, int numero, int serie, int modelo)
{
    for (int i = 0; i < 100; ++i) {
        const int r = modelo == 58 ? m_e.ColetaRetorno_MDFe(tipo, numero, serie, modelo) : m_e.ColetaRetorno(tipo, numero, serie, modelo);
        if (r != SemResposta) return r;
        m_e.relogio().espera(500);
    }
    return SemResposta;
}

bool ComandosTransporte::entregaLocal(const QString& nome, int serie, int numero, const QByteArray& conteudo, bool entregar)
{
    m_e.Nome_dos_arquivos(nome, QStringLiteral("-fil"), serie, numero);
    if (entregar) {
        if (m_e.entrega(conteudo)) return true;
    } else {
        QDir().mkpath(QFileInfo(m_e.ArquivoLocal).absolutePath());
        QFile f(m_e.ArquivoLocal);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(conteudo) == conteudo.size()) return true;
        m_e.erroEntrega = QStringLiteral("Não foi possível gravar ") + m_e.ArquivoLocal;
    }
    MensagemAtencao(QString::fromUtf8("Arquivo não entregue ao emissor:") + LB + m_e.erroEntrega);
    return false;
}

bool ComandosTransporte::CancelarCTE(const QString& acao, const QString& cnpj, const QList<int>& documentos)
{
    Q_UNUSED(acao);
    if (emContingencia(cnpj, QString::fromUtf8("Modo de operação em contingencia não permitindo cancelamento..."))) return false;
    int feitos = 0, falhas = 0;
    for (int i = 0; i + 2 < documentos.size(); i += 3) {
        const int numero = documentos[i], serie = documentos[i + 1], modelo = documentos[i + 2];
        m_e.TipoDocumento = tipoDe(modelo);
        const QString k = m_e.TipoDocumento;
        const QString cab = k + QStringLiteral(": ") + QString::number(numero) + QStringLiteral("  Serie: ") + QString::number(serie);
        const CondicaoCte c = m_e.RetornaCondicaoCte(numero, serie, modelo, m_e.CodFilial);
        m_e.CondicaoAtual = c;
        if (numero < 1) {
            ++feitos;
            continue;
        }
        QVariantMap l = m_e.linhaDanfe(c);
        if (l.isEmpty()) {
            MensagemAtencao(k + QString::fromUtf8(": não localizada no arquivo"));
            ++feitos;
            continue;
        }
        int estado = l.value(QStringLiteral("STATUS_CTE")).toInt();
        if (estado == 1) {
            // Sent but not confirmed: it may be authorised already; only the emitter can tell.
            m_e.Nome_dos_arquivos(QStringLiteral("consulta") + k, QStringLiteral("-fil"), serie, numero);
            vk::nfe::ArquivoComando a;
            a.linha(QStringLiteral("ChaveCTE"), texto(l, "CHAVE_CTE"));
            const bool mdfe = modelo == 58;
            if (!entregaLocal(QStringLiteral("consulta") + k, serie, numero, a.bytes(), !mdfe && !m_e.layoutAcbr())) {
                ++falhas;
                continue;
            }
            if (mdfe || m_e.layoutAcbr())
                Criar_comando_acbr(mdfe ? QStringLiteral("Consulta_MDFE") : QStringLiteral("Consulta_CTE"), texto(l, "CHAVE_CTE"), QString());
            if (coleta(mdfe ? QStringLiteral("ConsultaMdfe") : QStringLiteral("ConsultaCte"), numero, serie, modelo) == SemResposta) {
                MensagemAtencao(kSemRetorno);
                ++falhas;
                continue;
            }
            l = m_e.linhaDanfe(c);
            estado = l.value(QStringLiteral("STATUS_CTE")).toInt();
        }
        if (estado == 6 || l.value(QStringLiteral("RESULTADO")).toInt() == 110) {
            MensagemAtencao(cab + QStringLiteral("   ja Cancelado com Sucesso: ") + LB + QStringLiteral("Mensagem = ") + texto(l, "MENSAGEM_4"));
            ++feitos;
            continue;
        }
        if (estado == 1) {
            MensagemAtencao(cab + QStringLiteral("   não confirmado: ") + LB + QStringLiteral("Mensagem = ") + texto(l, "MENSAGEM_2"));
            ++feitos;
            continue;
        }
        if (estado == 7) {
            MensagemAtencao(cab + QString::fromUtf8("   numero já inutilizado: ") + LB + QStringLiteral("Mensagem = ") + texto(l, "MENSAGEM_2"));
            ++feitos;
            continue;
        }
        bool ok = false;
        const QString justificativa =
            vk::core::pedeTexto(k + QStringLiteral(": ") + QString::number(numero) + QString::fromUtf8("  Série: ") + QString::number(serie),
                                QStringLiteral("Justificativa de cancelamento ( minimo 15 digitos )"), QString(), &ok);
        if (!ok || justificativa.trimmed().size() < 15) {
            MensagemAtencao(QString::fromUtf8("Justificativa não informada, ou descrição inferior a 15 digitos"));
            ++falhas;
            continue;
        }
        const QString chave = texto(l, "CHAVE_CTE");
        // The command file and ACBrMonitor's line.
        vk::nfe::ArquivoComando a;
        a.linha(QStringLiteral("ChaveCTE"), chave);
        a.linha(QStringLiteral("nProtocolo"), texto(l, "NPROTOCOLO"));
        a.linha(QStringLiteral("Justificativa"), justificativa);
        const bool mdfe = modelo == 58;
        if (!entregaLocal(QStringLiteral("cancel") + k, serie, numero, a.bytes(), !mdfe && !m_e.layoutAcbr())) {
            ++falhas;
            continue;
        }
        if (mdfe || m_e.layoutAcbr())
            Criar_comando_acbr(mdfe ? QStringLiteral("Cancela_MDFE") : QStringLiteral("Cancela_CTE"), chave, justificativa);
        const int r = coleta(mdfe ? QStringLiteral("CancelMdfe") : QStringLiteral("CancelCte"), numero, serie, modelo);
        if (r == SemResposta) {
            MensagemAtencao(kSemRetorno);
            ++falhas;
            continue;
        }
        const RespostaTransporte resposta = m_e.resposta;
        if (r != Sucesso) {
            MensagemAtencao(cab + QStringLiteral("   não cancelado : ") + LB + QStringLiteral("Resultado = ") + QString::number(resposta.codigo) +
                            LB + QStringLiteral("Mensagem = ") + resposta.mensagem);
            ++falhas;
            continue;
        }
        if (!m_e.gravaEstado([&](TdtmNFE& nfe) {
                m_e.atualiza(nfe, c,
                             {{QStringLiteral("STATUS_CTE"), 6}, {QStringLiteral("DES_STATUS_CTE"), QStringLiteral("CANCELADA")},
                              {QStringLiteral("MENSAGEM_4"), resposta.mensagem.left(400)}});
            })) {
            MensagemAtencao(m_e.memoerro);
            ++falhas;
            continue;
        }
        MensagemAtencao(cab + QStringLiteral("   Cancelado com Sucesso: ") + LB + QStringLiteral("Mensagem = ") + resposta.mensagem);
        ++feitos;
        if (!mdfe && ConfirmaSimNao(QString::fromUtf8("Imprimir cópia cancelada ?")))
            EnviarPrintDanfeCancelada(chave, QString::number(numero), QString::number(serie));
    }
    return feitos > 0 && falhas == 0;
}

bool ComandosTransporte::ConsultarCte(const QString& acao, const QString& cnpj, const QList<int>& documentos)
{
    Q_UNUSED(acao);
    if (emContingencia(cnpj, QString::fromUtf8("Modo de operação em contingência não permitindo consulta..."))) return false;
    int feitos = 0, falhas = 0;
    for (int i = 0; i + 2 < documentos.size(); i += 3) {
        const int numero = documentos[i], serie = documentos[i + 1], modelo = documentos[i + 2];
        if (numero < 1) continue;
        m_e.TipoDocumento = tipoDe(modelo);
        const QString k = m_e.TipoDocumento;
        const QString cab = k + QStringLiteral(": ") + QString::number(numero) + QStringLiteral("  Serie: ") + QString::number(serie);
        const CondicaoCte c = m_e.RetornaCondicaoCte(numero, serie, modelo, m_e.CodFilial);
        const QVariantMap l = m_e.linhaDanfe(c);
        if (l.isEmpty()) {
            MensagemAtencao(QString::fromUtf8("Nota fiscal não localizada no arquivo de DANFES"));
            continue;
        }
        if (l.value(QStringLiteral("STATUS_CTE")).toInt() == 6) {
            MensagemAtencao(cab + QStringLiteral("   ja Cancelada com Sucesso: ") + LB + QStringLiteral("Mensagem = ") + texto(l, "MENSAGEM_4"));
            ++feitos;
            continue;
        }
        const bool mdfe = modelo == 58;
        vk::nfe::ArquivoComando a;
        a.linha(QStringLiteral("ChaveCTE"), texto(l, "CHAVE_CTE"));
        if (!entregaLocal(QStringLiteral("consulta") + k, serie, numero, a.bytes(), !mdfe && !m_e.layoutAcbr())) {
            ++falhas;
            continue;
        }
        if (mdfe || m_e.layoutAcbr())
            Criar_comando_acbr(mdfe ? QStringLiteral("Consulta_MDFE") : QStringLiteral("Consulta_CTE"), texto(l, "CHAVE_CTE"), QString());
        const int r = coleta(mdfe ? QStringLiteral("ConsultaMdfe") : QStringLiteral("ConsultaCte"), numero, serie, modelo);
        if (r == SemResposta) {
            MensagemAtencao(kSemRetorno);
            ++falhas;
        } else if (r == Sucesso) {
            MensagemAtencao(cab + LB + QStringLiteral("Mensagem = ") + m_e.resposta.mensagem);
            ++feitos;
        } else {
            MensagemAtencao(cab + LB + QStringLiteral("Resultado = ") + QString::number(m_e.resposta.codigo) + LB + QStringLiteral("Mensagem = ") +
                            m_e.resposta.mensagem);
            ++falhas;
        }
    }
    return feitos > 0 && falhas == 0;
}

bool ComandosTransporte::EncerraMDFE(const QString& acao, const QString& cnpj, const QString& municipio, const QList<int>& documentos)
{
    Q_UNUSED(acao);
    m_e.TipoDocumento = QStringLiteral("MDFE");
    if (emContingencia(cnpj, QString::fromUtf8("Modo de operação em contingência não permitindo consulta..."))) return false;
    int feitos = 0, falhas = 0;
    for (int i = 0; i + 2 < documentos.size(); i += 3) {
        const int numero = documentos[i], serie = documentos[i + 1], modelo = documentos[i + 2];
        if (numero < 1) continue;
        m_e.TipoDocumento = QStringLiteral("MDFE");
        const QString cab = QStringLiteral("MDFE: ") + QString::number(numero) + QStringLiteral("  Serie: ") + QString::number(serie);
        const CondicaoCte c = m_e.RetornaCondicaoCte(numero, serie, modelo, m_e.CodFilial);
        const QVariantMap l = m_e.linhaDanfe(c);
        if (l.isEmpty()) {
            MensagemAtencao(QString::fromUtf8("Nota fiscal não localizada no arquivo de DANFES"));
            continue;
        }
        const int estado = l.value(QStringLiteral("STATUS_CTE")).toInt();
        if (estado < 2 || estado > 5) {
            MensagemAtencao(cab + QStringLiteral(" não válido: ") + LB + QStringLiteral("Mensagem = ") + texto(l, "MENSAGEM_4"));
            ++feitos;
            continue;
        }
        const QString chave = texto(l, "CHAVE_CTE");
        vk::nfe::ArquivoComando a;
        a.linha(QStringLiteral("nChaveMDFE"), chave);
        a.linha(QStringLiteral("dtEnc"), m_e.relogio().agora().date().toString(QStringLiteral("dd/MM/yyyy")));
        a.linha(QStringLiteral("cMunicipioDescarga"), municipio);
        if (!entregaLocal(QStringLiteral("EncerraMDFE"), serie, numero, a.bytes(), false)) {
            ++falhas;
            continue;
        }
        Criar_comando_acbr(QStringLiteral("Encerra_MDFE"), chave, municipio);
        const int r = coleta(QStringLiteral("EncerraMdfe"), numero, serie, modelo);
        if (r == SemResposta) {
            MensagemAtencao(kSemRetorno);
            ++falhas;
            continue;
        }
        const RespostaTransporte resposta = m_e.resposta;
        if (r != Sucesso) {
            MensagemAtencao(cab + LB + QStringLiteral("Resultado = ") + QString::number(resposta.codigo) + LB + QStringLiteral("Mensagem = ") +
                            resposta.mensagem);
            ++falhas;
            continue;
        }
        MensagemAtencao(cab + LB + QStringLiteral("Mensagem = ") + resposta.mensagem);
        if (m_e.gravaEstado([&](TdtmNFE& nfe) {
                m_e.atualiza(nfe, c,
                             {{QStringLiteral("STATUS_CTE"), 8}, {QStringLiteral("DES_STATUS_CTE"), QStringLiteral("ENCERRADO")},
                              {QStringLiteral("MENSAGEM_4"), resposta.mensagem.left(400)}});
            }))
            ++feitos;
        else
            ++falhas;
    }
    return feitos > 0 && falhas == 0;
}

bool ComandosTransporte::InutilizacaoCte(const QString& acao, const QString& justificativa, int primeiro, int ultimo, int serie,
                                         int modelo, const QString& ano)
{
    Q_UNUSED(acao);
    TdtmNFE& nfe = m_e.nfe();
    nfe.dtmConectBanco(true);
    if (!nfe.tblConfigNFE().Active()) nfe.dtmNFEOpen({QStringLiteral("ConfigNFE")});
    m_e.TipoDocumento = QStringLiteral("CTE");
    m_e.AjustaCnpj_do_Emitente(QString());
    if (ultimo < primeiro) {
        MensagemAtencao(QString::fromUtf8("Numeração final inferior à inicial: nada foi inutilizado."));
        return false;
    }
    if (acbrNaoRecebe()) return false;
    const QVariantMap c = configuracao();
    vk::nfe::ArquivoComando a;
    a.linha(QStringLiteral("codigouf"), c.value(QStringLiteral("COD_UF_EMI")).toString());
    a.linha(QStringLiteral("ano"), PreencheZeros(ano.toLongLong(), 2));
    if (c.value(QStringLiteral("TIPO_EMI")).toString() == QLatin1String("J"))
        a.linha(4, QStringLiteral("cnpj"), SoNumeros(c.value(QStringLiteral("CNPJ_EMI")).toString()));
    else
        a.linha(4, QStringLiteral("cpf"), SoNumeros(c.value(QStringLiteral("CPF_EMI")).toString()));
    a.linha(QStringLiteral("modelo"), QStringLiteral("57"));
    a.linha(QStringLiteral("serie"), QString::number(serie));
    a.linha(QStringLiteral("cteini"), QString::number(primeiro));
    a.linha(QStringLiteral("ctefim"), QString::number(ultimo));
    a.linha(QStringLiteral("Justificativa"), justificativa);
    // The range names the file: its first and last number.
    if (!entregaLocal(QStringLiteral("inutilizaCte"), ultimo, primeiro, a.bytes(), true)) return false;
    const int r = coleta(QStringLiteral("inutilizaCte"), primeiro, ultimo, modelo);
    if (r == SemResposta) {
        MensagemAtencao(kSemRetorno);
        return false;
    }
    if (r != Sucesso) {
        MensagemAtencao(QStringLiteral("Resultado = ") + QString::number(m_e.resposta.codigo) + LB + QStringLiteral("Mensagem = ") +
                        m_e.resposta.mensagem);
        return false;
    }
    MensagemAtencao(QStringLiteral("Mensagem = ") + m_e.resposta.mensagem);
    const QDate hoje = m_e.relogio().agora().date();
    return m_e.gravaEstado([&](TdtmNFE& n) {
        for (int numero = primeiro; numero <= ultimo; ++numero) {
            const CondicaoCte cond = m_e.RetornaCondicaoCte(numero, serie, modelo, m_e.CodFilial);
            if (!n.primeiraLinha(QStringLiteral("DANFECTE"), cond.where(), cond.params()).isEmpty()) {
                m_e.atualiza(n, cond,
                             {{QStringLiteral("STATUS_CTE"), 7}, {QStringLiteral("DES_STATUS_CTE"), QStringLiteral("INUTILIZADA")},
                              {QStringLiteral("MENSAGEM_2"), justificativa.left(400)}, {QStringLiteral("DATA_ENVIO"), hoje},
                              {QStringLiteral("TIMER_ENVIO"), 0}});
                continue;
            }
            n.INSERTFILE(QStringLiteral("DANFECTE"),
                         {QStringLiteral("NRO_CTE"), QString::number(numero), QStringLiteral("SERIE_CTE"), QString::number(serie),
                          QStringLiteral("COD_FILIAL"), QString::number((QStringLiteral("0") + m_e.CodFilial).toLongLong()),
                          QStringLiteral("CNPJ_CTE"), m_e.CnpjEmitente, QStringLiteral("MODELO_CTE"), QString::number(modelo),
                          QStringLiteral("RESULTADO"), QStringLiteral("0"), QStringLiteral("STATUS_CTE"), QStringLiteral("7"),
                          QStringLiteral("DES_STATUS_CTE"), QStringLiteral("INUTILIZADA"), QStringLiteral("MENSAGEM_2"),
                          justificativa.left(400), QStringLiteral("NRO_ALEAT_ENVIO"), QString::number(numero),
                          QStringLiteral("DATA_ENVIO"), hoje.toString(Qt::ISODate), QStringLiteral("TIMER_ENVIO"), QStringLiteral("0")});
        }
    });
}

bool ComandosTransporte::EnviarPrintDanfeCancelada(const QString& chave, const QString& numero, const QString& serie)
{
    if (chave.isEmpty()) return false;
    m_e.AjustaCnpj_do_Emitente(chave.mid(6, 14)); // characters 7 to 20 of the key
    if (acbrNaoRecebe()) return false;
    const QVariantMap c = configuracao();
    QString impressora = c.value(QStringLiteral("PATH_PRINT_1")).toString();
    if (impressora.isEmpty()) impressora = c.value(QStringLiteral("PATH_PRINT_2")).toString();
    if (impressora.isEmpty()) impressora = c.value(QStringLiteral("PATH_PRINT_3")).toString();
    vk::nfe::ArquivoComando a;
    a.linha(QStringLiteral("ChaveCte"), chave);
    a.linha(QStringLiteral("Impressora"), impressora);
    if (!entregaLocal(QStringLiteral("dacte"), (QStringLiteral("0") + serie).toInt(), (QStringLiteral("0") + numero).toInt(), a.bytes(), true))
        return false;
    vk::ui::ShowMessage(QStringLiteral("Envio concluido com sucesso"));
    return true;
}

bool ComandosTransporte::ExportXML(const QString& chave, const QString& pasta, int numero, int serie)
{
    m_e.AjustaCnpj_do_Emitente(chave.mid(6, 14));
    if (acbrNaoRecebe()) return false;
    vk::nfe::ArquivoComando a;
    a.linha(QStringLiteral("ChaveCTE"), chave);
    a.linha(QStringLiteral("destinatario"), pasta);
    a.linha(QStringLiteral("assunto"), QStringLiteral("Exportacao XML Cte ") + QString::number(numero));
    a.linha(QStringLiteral("anexoProtocolo"), QStringLiteral("sim"));
    if (!entregaLocal(QStringLiteral("emailCte"), serie, numero, a.bytes(), true)) return false;
    for (int i = 0; i < 60; ++i) {
        m_e.relogio().espera(1000);
        if (m_e.ColetaRetorno(QStringLiteral("EmailCte"), numero, serie, 57) != SemResposta) break;
    }
    return false;
}

void ComandosTransporte::Contigencia(const QString& modo, const QString& primeiro, const QString& ultimo, const QString& justificativa)
{
    m_e.AjustaCnpj_do_Emitente(QString());
    if (acbrNaoRecebe()) return;
    vk::nfe::ArquivoComando a;
    a.linha(QStringLiteral("modalidade"), modo);
    a.linha(QStringLiteral("cnpj"), m_e.CnpjEmitente);
    if (modo != QLatin1String("2")) {
        a.linha(QStringLiteral("numeroinicialformulario"), primeiro);
        a.linha(QStringLiteral("numerofinalformulario"), ultimo);
        a.linha(QStringLiteral("justificativa"), justificativa);
    }
    entregaLocal(QStringLiteral("Contingencia"), 0, 0, a.bytes(), true);
}

int ComandosTransporte::EnviarPathPDF(const QString& chave)
{
    const bool mdfe = m_e.TipoDocumento == QLatin1String("MDFE");
    m_e.Nome_dos_arquivos(QStringLiteral("PathPdf") + m_e.TipoDocumento, QStringLiteral("-fil"), 0, 0);
    Criar_comando_acbr(mdfe ? QStringLiteral("PATH_PDF_MDFE") : QStringLiteral("PATH_PDF_CTE"), chave, QString());
    return 0;
}

} // namespace vk::cte
