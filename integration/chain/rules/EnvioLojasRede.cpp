#include "EnvioLojasRede.h"

#include <base/frmfuncvkq.h>
#include <data/ConfigGeral.h>
#include <data/Contexto.h>
#include <data/dtmAplicativo.h>
#include <data/dtmGerencia.h>
#include <data/dtmReceber.h>
#include <platform/db/Query.h>

#include <optional>

namespace vk::rede {

namespace {

constexpr const char* kMsgConexaoPerdida =
    "A conexão com o banco de dados WEB foi perdida. O envio foi interrompido e será refeito no próximo envio.";
// A due date for a customer without titles: the zero date of the date type.
const QString kDataZero = QStringLiteral("1899-12-30");

QString ajuste(const Contexto& ctx, const char* chave)
{
    return ctx.configuracao().Busca_Valor_Referencia(QLatin1String(chave));
}

bool ligado(const Contexto& ctx, const char* chave)
{
    return TextoParaBooleano(ajuste(ctx, chave));
}

// A store number of the settings: "0" before its digits (empty is store 0).
int numeroLoja(const QString& texto)
{
    return (QStringLiteral("0") + SoNumeros(texto)).toInt();
}

QString dataSql(const QDate& d)
{
    return d.isValid() ? QLatin1Char('\'') + d.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\'')
                       : QLatin1Char('\'') + kDataZero + QLatin1Char('\'');
}

QString n2(const vk::Decimal& v)
{
    return FloatParaTextoPonto(ArredondaCasas(2, v));
}

class Envio {
public:
    Envio(const Contexto& ctx, TConexaoLojasRede& con, const Acompanhamento& a, const OpcoesEnvio& o)
        : m_ctx(ctx), m_con(con), m_a(a), m_o(o), m_p(con.prefixo()), m_n(QString::number(con.numeroLoja()))
    {
    }

    void memo(const QString& t) const
    {
        if (m_a.memo) m_a.memo(t);
    }
    bool parar()
    {
        if (m_perdida) return true;
        if (m_a.cancelado && m_a.cancelado()) m_cancelado = true;
        return m_cancelado;
    }

    void loja();
    void clientes();

    int falhas = 0;
    bool m_perdida = false;
    bool m_cancelado = false;

private:
    // A refused statement: written in the memo and counted; a lost connection stops the run.
    void falha(const QString& tabela, const QString& chave)
    {
        ++falhas;
        memo(QStringLiteral("Falha em %1 (%2): %3").arg(tabela, chave, m_con.erro()));
        if (m_con.conexaoPerdida()) m_perdida = true;
    }
    // Whether the row exists; none when the query failed (that row is then skipped).
    std::optional<bool> existe(const QString& tabela, const QString& chave, const QString& sql)
    {
        const bool achou = m_con.selectFile(sql);
        if (m_con.falhou()) {
            falha(tabela, chave);
            return std::nullopt;
        }
        return achou;
    }
    bool escreve(const QString& tabela, const QString& chave, const QString& sql)
    {
        if (m_con.ExecutaComando(sql)) return true;
        falha(tabela, chave);
        return false;
    }
    QString lit(const QString& t) const { return m_con.literal(t); }
    void contas(int codigo, const QString& documento);

    const Contexto& m_ctx;
    TConexaoLojasRede& m_con;
    const Acompanhamento& m_a;
    const OpcoesEnvio& m_o;
    const QString m_p;
    const QString m_n;
};

void Envio::loja()
{
    memo(QStringLiteral("Atualizar loja"));
    const QString tab = m_p + QStringLiteral("_loja");
    const QString chave = QStringLiteral("id_loj=") + m_n;
    TdtmGerencia* g = m_ctx.agora().gerencia;
    const QString usuario = g ? g->Usuario : QString();
    const auto achou = existe(tab, chave, QStringLiteral("select id_loj from %1 where id_loj=%2").arg(tab, m_n));
    if (!achou) return;
    const QString hoje = dataSql(m_o.hoje);
    if (*achou) {
        escreve(tab, chave, QStringLiteral("update %1 set ultima_atualizacao=%2, usuario_vorlen=%3 where id_loj=%4")
                                .arg(tab, hoje, lit(usuario.left(30)), m_n));
        return;
    }
    QString cnpj;
    if (g) {
        const vk::db::Field campo = g->tblEmpresa.FindField(QStringLiteral("CNPJ"));
        if (campo.valid()) cnpj = campo.AsString();
    }
    escreve(tab, chave,
            QStringLiteral("insert into %1 (id_loj, ape_loj, cnpj_loj, ultima_atualizacao, usuario_vorlen) values (%2, %3, %4, %5, %6)")
                .arg(tab, m_n, lit(ajuste(m_ctx, "recWeb_ape_loja")), lit(cnpj), hoje, lit(usuario)));
}

void Envio::clientes()
{
    memo(QStringLiteral("Atualizar Clientes"));
    TdtmReceber& receber = m_ctx.modReceber();
    // The receivables database may not be in use yet.
    if (!receber.mainDb.connected()) receber.dtmConectBanco(true);
    const QString tab = m_p + QStringLiteral("_cliente");
    vk::db::Query total(receber.dtbReceber);
    total.setSql(QStringLiteral("select count(codigo) Total from clientes where codigo>0"));
    total.Open();
    const int n = total.FieldByName(QStringLiteral("Total")).AsInteger();
    total.Close();
    if (m_a.progresso) m_a.progresso(0, n);

    vk::db::Query q(receber.dtbReceber);
    q.setSql(QStringLiteral("select codigo, nome, tipocli, cpf, cnpj, endereco, bairro, cidade, uf, cep, fone1, fone2, "
                            "celular, email, email2, ativo from clientes where codigo>0 order by nome"));
    int i = 0;
    for (q.Open(); !q.Eof(); q.Next()) {
        if (parar()) return;
        ++i;
        const auto c = [&](const char* nome) { return q.FieldByName(QLatin1String(nome)).AsString(); };
        const int codigo = q.FieldByName(QStringLiteral("codigo")).AsInteger();
        const QString nome = c("nome");
        if (m_a.progresso) m_a.progresso(i, n);
        if (m_a.contador) m_a.contador(QStringLiteral("Atualizados: %1 de %2").arg(i).arg(n));
        memo(QStringLiteral("%1 - %2").arg(codigo).arg(nome));
        const QString documento = c("tipocli").trimmed() == QLatin1String("F") ? FormataMascara(c("cpf"), QStringLiteral("CPF"))
                                                                               : FormataMascara(c("cnpj"), QStringLiteral("CNPJ"));
        if (!documentoValido(documento)) {
            memo(QStringLiteral("Cpf / Cnpj invalido: ") + documento);
            continue;
        }
        if (m_a.cliente) m_a.cliente(QStringLiteral("Cliente: ") + nome + QString(50, QLatin1Char(' ')));
        const QString ativo = c("ativo").trimmed() == QLatin1String("A") ? QStringLiteral("1") : QStringLiteral("0");
        const QString chave = QStringLiteral("cnpj_cpf=") + documento;
        const auto achou = existe(tab, chave, QStringLiteral("select id from %1 where cnpj_cpf=%2").arg(tab, lit(documento)));
        if (!achou) {
            if (m_perdida) return;
            continue;
        }
        const QStringList valores{lit(nome.left(100)),       lit(c("endereco").left(100)), lit(c("bairro").left(50)),
                                  lit(c("cidade").left(50)), lit(c("uf").left(2)),         lit(c("cep").left(10)),
                                  lit(c("fone1").left(20)),  lit(c("fone2").left(20)),     lit(c("celular").left(20)),
                                  lit(c("email").left(100)), lit(c("email2").left(100)),   lit(ativo)};
        static const QStringList colunas{QStringLiteral("nom_cli"), QStringLiteral("end_cli"),  QStringLiteral("bai_cli"),
                                         QStringLiteral("cid_cli"), QStringLiteral("uf_cli"),   QStringLiteral("cep_cli"),
                                         QStringLiteral("fone1"),   QStringLiteral("fone2"),    QStringLiteral("celular1"),
                                         QStringLiteral("email1"),  QStringLiteral("email2"),   QStringLiteral("ativo")};
        if (*achou) {
            if (m_o.recadastrar) {
                QStringList pares;
                for (int k = 0; k < colunas.size(); ++k) pares << colunas[k] + QLatin1Char('=') + valores[k];
                if (escreve(tab, chave, QStringLiteral("update %1 set %2 where cnpj_cpf=%3").arg(tab, pares.join(QStringLiteral(", ")), lit(documento))))
                    memo(QString::fromUtf8("Alteração Ok"));
            }
        } else if (escreve(tab, chave, QStringLiteral("insert into %1 (cnpj_cpf, %2) values (%3, %4)")
                                           .arg(tab, colunas.join(QStringLiteral(", ")), lit(documento),
                                                valores.join(QStringLiteral(", "))))) {
            memo(QString::fromUtf8("Inclusão Ok"));
        }
        if (m_perdida) return;
        contas(codigo, documento);
        if (m_perdida) return;
    }
}

void Envio::contas(int codigo, const QString& documento)
{
    TdtmReceber& receber = m_ctx.modReceber();
    vk::db::Query q(receber.dtbReceber);
    q.setSql(QStringLiteral("select sum(case when data_ven < :dia then vlr_saldo else 0 end) VENCIDO, "
                            "sum(case when data_ven >= :dia then vlr_saldo else 0 end) VENCER, "
                            "min(data_ven) VENC1, max(data_ven) VENC2 from contasareceber where cod_cli = :cli"));
    q.setParam(QStringLiteral("dia"), m_o.hoje);
    q.setParam(QStringLiteral("cli"), codigo);
    q.Open();
    const vk::Decimal vencido = q.FieldByName(QStringLiteral("VENCIDO")).AsDecimal();
    const vk::Decimal vencer = q.FieldByName(QStringLiteral("VENCER")).AsDecimal();
    const QDate venc1 = q.FieldByName(QStringLiteral("VENC1")).AsDate();
    const QDate venc2 = q.FieldByName(QStringLiteral("VENC2")).AsDate();
    q.Close();
    q.setSql(QStringLiteral("select sum(valor_cre) CREDITOS from creditos where cod_cli = :cli"));
    q.setParam(QStringLiteral("cli"), codigo);
    q.Open();
    const vk::Decimal creditos = q.FieldByName(QStringLiteral("CREDITOS")).AsDecimal();
    q.Close();

    // The purchase total adds the coupons and the invoices, each counted (equal totals too).
    vk::Decimal compras;
    TdtmAplicativo& app = m_ctx.modAplicativo();
    const auto soma = [&](const QString& sql) {
        vk::db::Query s(app.dtbAplicativo);
        s.setSql(sql);
        s.setParam(QStringLiteral("cli"), codigo);
        s.Open();
        const vk::Decimal v = s.Fields(0).AsDecimal();
        s.Close();
        return v;
    };
    if (ligado(m_ctx, "recWeb_enviacupom"))
        compras += soma(QStringLiteral("select sum(sub_tot) from cupom_fiscal where cod_cli = :cli"));
    if (ligado(m_ctx, "recWeb_envianota"))
        compras += soma(QStringLiteral("select sum(vlr_total) from nota_fiscal where cod_cli = :cli"));

    const QString tab = m_p + QStringLiteral("_conta");
    const QString chave = QStringLiteral("cnpj_cpf=%1 id_loj=%2").arg(documento, m_n);
    const auto achou = existe(tab, chave, QStringLiteral("select id from %1 where cnpj_cpf=%2 and id_loj=%3").arg(tab, lit(documento), m_n));
    if (!achou) return;
    bool ok;
    if (*achou)
        ok = escreve(tab, chave,
                     QStringLiteral("update %1 set sal_vencer=%2, sal_vencido=%3, sal_credor=%4, sal_compra=%5, "
                                    "primeiro_vencimento=%6, ultimo_vencimento=%7 where cnpj_cpf=%8 and id_loj=%9")
                         .arg(tab, n2(vencer), n2(vencido), n2(creditos), n2(compras), dataSql(venc1), dataSql(venc2),
                              lit(documento), m_n));
    else
        ok = escreve(tab, chave,
                     QStringLiteral("insert into %1 (cnpj_cpf, id_loj, sal_vencer, sal_vencido, sal_credor, sal_compra, "
                                    "primeiro_vencimento, ultimo_vencimento) values (%2, %3, %4, %5, %6, %7, %8, %9)")
                         .arg(tab, lit(documento), m_n, n2(vencer), n2(vencido), n2(creditos), n2(compras), dataSql(venc1),
                              dataSql(venc2)));
    if (ok) memo(QStringLiteral("Contas Ok"));
}

} // namespace

bool documentoValido(const QString& documento)
{
    const QString d = SoNumeros(documento);
    if (d.size() != 11 && d.size() != 14) return false;
    const QString onze = d.left(11);
    return onze != QString(11, onze.at(0));
}

QString problemaConfiguracao(const Contexto& ctx)
{
    if (SoNumeros(ajuste(ctx, "recWeb_cnpj_principa")).size() != 14)
        return QString::fromUtf8("Informe o \"CNPJ Principal\" da integração WEB com os 14 dígitos: sem ele as tabelas "
                                 "da rede não têm nome.");
    if (ligado(ctx, "EstWeb_Habilitado")) {
        const int loja = numeroLoja(ajuste(ctx, "recWeb_nro_loja"));
        const int master = numeroLoja(ajuste(ctx, "estWeb_loja_master"));
        if (loja < 1) return QString::fromUtf8("Informe o \"Nº da loja\" da integração WEB (1 ou mais) para o sincronismo do Estoque WEB.");
        if (master < 1)
            return QString::fromUtf8("Informe o \"Nº da loja - Master\" da integração WEB (1 ou mais) para o sincronismo do Estoque WEB.");
        if (loja != master && loja > 4)
            return QString::fromUtf8("O \"Nº da loja\" de uma filial no sincronismo do Estoque WEB vai de 1 a 4.");
    }
    return {};
}

ResultadoEnvio executaEnvio(const Contexto& ctx, TConexaoLojasRede& conexao, const Acompanhamento& a,
                            const OpcoesEnvio& opcoes)
{
    ResultadoEnvio r;
    const auto memo = [&](const QString& t) {
        if (a.memo) a.memo(t);
    };
    if (a.progresso) a.progresso(0, 500);
    if (!ligado(ctx, "recWeb_Habil_Saldo")) {
        r.fim = ResultadoEnvio::Fim::NaoConfigurado;
        r.mensagem = QString::fromUtf8(kMsgNaoConfigurado);
        return r;
    }
    if (const QString p = problemaConfiguracao(ctx); !p.isEmpty()) {
        r.fim = ResultadoEnvio::Fim::ConfiguracaoInvalida;
        r.mensagem = p;
        return r;
    }
    memo(QStringLiteral("Conectando banco de dados WEB"));
    if (!conexao.ConectBanco()) {
        r.fim = ResultadoEnvio::Fim::SemConexao;
        r.mensagem = QString::fromUtf8(TConexaoLojasRede::kMsgSemConexao);
        return r;
    }
    memo(QStringLiteral("Conectado"));

    Envio e(ctx, conexao, a, opcoes);
    e.loja();
    if (!e.parar()) e.clientes();
    r.falhas = e.falhas;
    if (e.m_perdida) {
        conexao.DisConectBanco();
        r.fim = ResultadoEnvio::Fim::Interrompido;
        r.mensagem = QString::fromUtf8(kMsgConexaoPerdida);
        memo(r.mensagem);
        return r;
    }
    if (e.m_cancelado) {
        conexao.DisConectBanco();
        r.fim = ResultadoEnvio::Fim::Cancelado;
        memo(QStringLiteral("Envio cancelado pelo usuário"));
        return r;
    }
    memo(QStringLiteral("Desconecta banco WEB"));
    conexao.DisConectBanco();
    memo(QString());
    memo(QString::fromUtf8(kMsgConcluido));
    if (r.falhas > 0) memo(QStringLiteral("Comandos com falha: %1").arg(r.falhas));
    r.fim = ResultadoEnvio::Fim::Concluido;
    return r;
}

} // namespace vk::rede
