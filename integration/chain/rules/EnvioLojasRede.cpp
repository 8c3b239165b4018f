#include "EnvioLojasRede.h"

#include <base/frmfuncvkq.h>
#include <data/ConfigGeral.h>
#include <data/Contexto.h>
#include <data/dtmAplicativo.h>
#include <data/dtmGerencia.h>
#include <data/dtmReceber.h>
#include <data/Operacao.h>
#include <platform/db/Query.h>

#include <QDebug>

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
    // The main store's tax-rate codes, departments and changed products (main), and this
    // store's stock of every product.
    void ProcessaEnvioEstoque(bool principal);
    void ProcessaEnvioFornecedor();
    // At a branch store: the main store's registrations copied into this store's database.
    void ProcessaCopiaDeCadsatro();
    void ProcessaCopiaDeFornecedores();

    int falhas = 0;
    bool m_perdida = false;
    bool m_cancelado = false;

private:
    // A refused statement: written in the memo and counted; a lost connection stops the run.
    void falha(const QString& tabela, const QString& chave)
    {
        ++falhas;
        memo(QStringLiteral("Falha em %1 (%2): %3").arg(tabela, chave, m_con.erro()));
        // The server's own text goes to the log for support, never to the memo.
        qWarning().noquote() << "Envio para a rede:" << tabela << chave << m_con.erroServidor();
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
    void avanca()
    {
        m_passo = m_passo >= 500 ? 0 : m_passo + 1;
        if (m_a.progresso) m_a.progresso(m_passo, 500);
    }
    // An upsert of one row: the existence query, then the update or the insert.
    void grava(const QString& tab, const QString& chave, const QString& existe_, const QString& update, const QString& insert)
    {
        const auto achou = existe(tab, chave, existe_);
        if (!achou) return;
        escreve(tab, chave, *achou ? update : insert);
    }
    // The local operation's commit; a refusal is a failure of the run (its group undone).
    bool confirma(Operacao& op)
    {
        const vk::Gravacao g = op.commit();
        if (g) return true;
        ++falhas;
        memo(g.motivo());
        return false;
    }
    int m_passo = 0;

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

// A local column as a remote value in its form: T text, W whole number, N2/N3 rounded, N as
// stored, D date, 0 the constant zero.
struct Coluna {
    const char* remota;
    const char* local;
    const char* forma;
};

const Coluna kMercadorias[] = {
    {"COD_RED", "COD_RED", "W"},        {"COD_BAR", "COD_BAR", "T"},
    {"NOM_MER", "NOM_MER", "T"},        {"APE_CUP", "APE_CUP", "T"},
    {"DEP_MER", "DEP_MER", "W"},        {"ICM_PROG", "ICM_PROG", "T"},
    {"QTD_EST", "QTD_EST", "N3"},       {"QTD_MIN", "QTD_MIN", "N3"},
    {"QTD_EST_2", "QTD_EST_2", "N3"},   {"UNI_MER", "UNI_MER", "T"},
    {"VLR_VEN", "VLR_VEN", "N3"},       {"REF_MER", "REF_MER", "T"},
    {"LOC_MER", "LOC_MER", "T"},        {"VLR_COM", "VLR_COM", "N3"},
    {"VLR_CUS", "VLR_CUS", "N3"},       {"SIT_TRIB", "SIT_TRIB", "T"},
    {"CLAS_FISC", "CLAS_FISC", "T"},    {"GARANTIA", "GARANTIA", "T"},
    {"ALIQ_ICMS", "ALIQ_ICMS", "N"},    {"VALORLETRAS", "VALORLETRAS", "T"},
    {"COD_ANT", "COD_ANT", "T"},        {"PRO_EST", "PRO_EST", "T"},
    {"VLR_VEN_2", "VLR_VEN_2", "N3"},   {"VLR_VEN_3", "VLR_VEN_3", "N3"},
    {"APLICACAO", "APLICACAO", "T"},    {"SIMILARES", "SIMILARES", "T"},
    {"COD_FOR", "COD_FOR", "W"},        {"IPI_MER", "IPI_MER", "N2"},
    {"LUCRO", "LUCRO", "N3"},           {"UNI_BAL", "UNI_BAL", "T"},
    {"VLR_VEN_M", "VLR_VEN_M", "N3"},   {"CUSTO_OPE", "CUSTO_OPE", "N3"},
    {"DIF_ICM", "DIF_ICM", "N2"},       {"PERC_FRE", "PERC_FRE", "N2"},
    {"LUCRO2", "LUCRO2", "N3"},         {"LUCRO3", "LUCRO3", "N3"},
    {"QTD_INI_INV", "QTD_INI_INV", "N3"}, {"ALIQ_MVA", "ALIQ_MVA", "N2"},
    {"CAD_RECEITA", "CAD_RECEITA", "T"}, {"COD_NCM", "COD_NCM", "W"},
    {"COMISSAO", "COMISSAO", "N3"},     {"TRIB_PIS_COFINS", "TRIB_PIS_COFINS", "T"},
    {"FOTO_PRODUTO", "FOTO_PRODUTO", "T"}, {"COM_VLR_V1", "COM_VLR_V1", "N2"},
    {"COM_VLR_V2", "COM_VLR_V2", "N2"}, {"COM_VLR_V3", "COM_VLR_V3", "N2"},
    {"PIS_COFINS_FONTE", "PIS_COFINS_FONTE", "T"}, {"DATA_CAD", "DATA_CAD", "D"},
    {"COD_TRI_ICM", "COD_TRI_ICM", "W"}, {"COD_TRI_PC", "COD_TRI_PC", "W"},
    {"TEM_GRADE", "TEM_GRADE", "T"},    {"CFOP_EST", "CFOP_EST", "W"},
    {"CFOP_FORA", "CFOP_FORA", "W"},    {"PRO_ATIVO", "PRO_ATIVO", "T"},
    {"PRO_SERVICO", "PRO_SERVICO", "T"}, {"APLICACAO2", "APLICACAO2", "T"},
    // Written as 0 on every upload: the product is pending again for every branch store.
    {"STS_LJ1", nullptr, "0"},          {"STS_LJ2", nullptr, "0"},
    {"STS_LJ3", nullptr, "0"},          {"STS_LJ4", nullptr, "0"},
    {"VLR_PROMO", "VLR_PROMO", "N3"},   {"DATA_IN_PROMO", "DATA_INI_PROMO", "D"},
    {"DATA_IN_FIM", "DATA_FIM_PROMO", "D"}, {"CTRL_PER_PROMO", "CTRL_PER_PROMO", "T"},
};

const char* const kFornecedores[] = {"CODIGO",   "NOME",     "ENDERECO",      "BAIRRO",     "CIDADE",     "CEP",
                                     "FONE1",    "FONE2",    "FAX",           "CONTATO",    "CNPJ",       "IE",
                                     "EMAIEL",   "SITE_FOR", "FAX2_FOR",      "CEL_FOR",    "FAN_FOR",    "CONTATO2",
                                     "REPRESENTANTE", "FONEREP1", "FONEREP2", "NOM_CIDADE", "UF_CIDADE", "COD_N1",
                                     "COD_N2",   "COD_N3",   "ATIVO",         "OBS_FOR",    "CPF_FOR",    "TIPO",
                                     "COD_CTB",  "EMAIL_REP"};

bool inteiroFornecedor(const QString& coluna)
{
    return coluna == QLatin1String("CODIGO") || coluna == QLatin1String("CIDADE") || coluna.startsWith(QLatin1String("COD_N"));
}

QString valorRemotoDe(TConexaoLojasRede& con, vk::db::Query& q, const char* local, const QString& forma)
{
    if (forma == QLatin1String("0")) return QStringLiteral("0");
    vk::db::Field f = q.FieldByName(QLatin1String(local));
    if (forma == QLatin1String("T")) return con.literal(f.AsString());
    if (forma == QLatin1String("W")) return f.IsNull() ? QStringLiteral("NULL") : QString::number(f.AsInt64());
    if (forma == QLatin1String("D")) return f.IsNull() ? QStringLiteral("NULL") : dataSql(f.AsDate());
    const vk::Decimal v = f.AsDecimal();
    if (forma == QLatin1String("N2")) return FloatParaTextoPonto(ArredondaCasas(2, v));
    if (forma == QLatin1String("N3")) return FloatParaTextoPonto(ArredondaCasas(3, v));
    return FloatParaTextoPonto(v);
}

void Envio::ProcessaEnvioEstoque(bool principal)
{
    TdtmAplicativo& app = m_ctx.modAplicativo();
    m_passo = 0;
    if (m_a.progresso) m_a.progresso(0, 500);
    if (principal) {
        memo(QStringLiteral("Atualizar Aliquotas"));
        const QString ta = m_p + QStringLiteral("_aliquotas");
        vk::db::Query q(app.dtbAplicativo);
        q.setSql(QStringLiteral("select cod_prog, nom_ali, aliquota, aliquota_fe from aliquotas"));
        for (q.Open(); !q.Eof(); q.Next()) {
            if (parar()) return;
            avanca();
            const QString cod = lit(q.FieldByName(QStringLiteral("COD_PROG")).AsString());
            const QString ali = n2(q.FieldByName(QStringLiteral("ALIQUOTA")).AsDecimal());
            const QString fe = n2(q.FieldByName(QStringLiteral("ALIQUOTA_FE")).AsDecimal());
            const QString nome = lit(q.FieldByName(QStringLiteral("NOM_ALI")).AsString());
            grava(ta, QStringLiteral("cod_prog=") + cod, QStringLiteral("select cod_prog from %1 where cod_prog=%2").arg(ta, cod),
                  QStringLiteral("update %1 set aliquota = %2, aliquota_fe = %3, nom_ali = %4 where cod_prog=%5").arg(ta, ali, fe, nome, cod),
                  QStringLiteral("insert into %1 (cod_prog,aliquota,aliquota_fe,nom_ali) values (%2, %3, %4, %5)").arg(ta, cod, ali, fe, nome));
        }
        q.Close();
        memo(QStringLiteral("Aliquotas OK"));
        memo(QString());

        const QString td = m_p + QStringLiteral("_departamentos");
        q.setSql(QStringLiteral("select cod_dep, nom_dep, tipo_item, com_dep from departamentos"));
        for (q.Open(); !q.Eof(); q.Next()) {
            if (parar()) return;
            avanca();
            const QString cod = QString::number(q.FieldByName(QStringLiteral("COD_DEP")).AsInteger());
            const QString com = n2(q.FieldByName(QStringLiteral("COM_DEP")).AsDecimal());
            const QString tipo = lit(q.FieldByName(QStringLiteral("TIPO_ITEM")).AsString());
            const QString nome = lit(q.FieldByName(QStringLiteral("NOM_DEP")).AsString());
            grava(td, QStringLiteral("cod_dep=") + cod, QStringLiteral("select cod_dep from %1 where cod_dep=%2").arg(td, cod),
                  QStringLiteral("update %1 set com_dep = %2, tipo_item = %3, nom_dep = %4 where cod_dep=%5").arg(td, com, tipo, nome, cod),
                  QStringLiteral("insert into %1 (cod_dep,com_dep,tipo_item,nom_dep) values (%2, %3, %4, %5)").arg(td, cod, com, tipo, nome));
        }
        q.Close();
        memo(QStringLiteral("Departamentos OK"));
        memo(QString());

        memo(QStringLiteral("Atualizar Mercadorias"));
        const int antes = falhas;
        const QString tm = m_p + QStringLiteral("_mercadorias");
        QStringList colunas;
        for (const Coluna& c : kMercadorias) colunas << QLatin1String(c.remota);
        QString sql = QStringLiteral("select * from mercadorias");
        const QDate desde = [&] {
            const QDate d = QDate::fromString(ajuste(m_ctx, "Dat_ult_at_web_prod").trimmed(), QStringLiteral("dd/MM/yyyy"));
            return d.isValid() ? d : QDate(1900, 1, 1);
        }();
        if (!m_o.todasMercadorias) sql += QStringLiteral(" where data_alt >= :desde");
        q.setSql(sql + QStringLiteral(" order by cod_red"));
        if (!m_o.todasMercadorias) q.setParam(QStringLiteral("desde"), desde);
        for (q.Open(); !q.Eof(); q.Next()) {
            if (parar()) return;
            avanca();
            const QString cod = QString::number(q.FieldByName(QStringLiteral("COD_RED")).AsInteger());
            memo(QStringLiteral("Mercadoria = %1 - %2").arg(cod, q.FieldByName(QStringLiteral("NOM_MER")).AsString()));
            QStringList valores, pares;
            for (const Coluna& c : kMercadorias) {
                valores << valorRemotoDe(m_con, q, c.local, QLatin1String(c.forma));
                pares << QLatin1String(c.remota) + QStringLiteral(" = ") + valores.last();
            }
            grava(tm, QStringLiteral("COD_RED=") + cod, QStringLiteral("select COD_RED from %1 where COD_RED=%2").arg(tm, cod),
                  QStringLiteral("update %1 set %2 where COD_RED=%3").arg(tm, pares.join(QStringLiteral(", ")), cod),
                  QStringLiteral("insert into %1 (%2) values (%3)").arg(tm, colunas.join(QLatin1Char(',')), valores.join(QStringLiteral(", "))));
            if (m_perdida) return;
        }
        q.Close();
        // The last upload's date moves only when every product went: a refused one goes again.
        if (falhas == antes) {
            Operacao op(m_ctx);
            op.aplicativo();
            m_ctx.configuracao().Grava_Valor_Referencia(QStringLiteral("Dat_ult_at_web_prod"),
                                                        m_o.hoje.toString(QStringLiteral("dd/MM/yyyy")));
            confirma(op);
        }
        memo(QStringLiteral("Mercadorias OK"));
        memo(QString());
    }

    memo(QStringLiteral("Atualizar Estoque"));
    const QString te = m_p + QStringLiteral("_estoque");
    vk::db::Query q(app.dtbAplicativo);
    q.setSql(QStringLiteral("select cod_red, qtd_est from mercadorias order by cod_red"));
    for (q.Open(); !q.Eof(); q.Next()) {
        if (parar()) return;
        avanca();
        const QString cod = QString::number(q.FieldByName(QStringLiteral("COD_RED")).AsInteger());
        const QString qtd = FloatParaTextoPonto(ArredondaCasas(3, q.FieldByName(QStringLiteral("QTD_EST")).AsDecimal()));
        memo(QStringLiteral("Estoque Mercadoria = %1 estoque = %2").arg(cod, qtd));
        grava(te, QStringLiteral("cod_red=%1 id_loj=%2").arg(cod, m_n),
              QStringLiteral("select cod_red from %1 where cod_red=%2 and id_loj=%3").arg(te, cod, m_n),
              QStringLiteral("update %1 set cod_red = %2, id_loj = %3, estoque = %4 where cod_red=%2 and id_loj=%3").arg(te, cod, m_n, qtd),
              QStringLiteral("insert into %1 (cod_red,id_loj,estoque) values (%2, %3, %4)").arg(te, cod, m_n, qtd));
        if (m_perdida) return;
    }
    memo(QStringLiteral("Estoque OK"));
    memo(QString());
}

void Envio::ProcessaEnvioFornecedor()
{
    memo(QStringLiteral("Atualizar Fornecedores"));
    m_passo = 0;
    const QString tf = m_p + QStringLiteral("_fornecedor");
    vk::db::Query q(m_ctx.modAplicativo().dtbAplicativo);
    q.setSql(QStringLiteral("select * from fornecedores order by codigo"));
    for (q.Open(); !q.Eof(); q.Next()) {
        if (parar()) return;
        avanca();
        const QString cod = QString::number(q.FieldByName(QStringLiteral("CODIGO")).AsInteger());
        memo(QStringLiteral("Fornecedor = %1 - %2").arg(cod, q.FieldByName(QStringLiteral("NOME")).AsString()));
        QStringList colunas, valores, pares;
        for (const char* c : kFornecedores) {
            const QString coluna = QLatin1String(c);
            colunas << coluna;
            valores << valorRemotoDe(m_con, q, c, inteiroFornecedor(coluna) ? QStringLiteral("W") : QStringLiteral("T"));
            if (coluna != QLatin1String("CODIGO")) pares << coluna + QStringLiteral(" = ") + valores.last();
        }
        grava(tf, QStringLiteral("CODIGO=") + cod, QStringLiteral("select CODIGO from %1 where Codigo=%2").arg(tf, cod),
              QStringLiteral("update %1 set %2 where CODIGO=%3").arg(tf, pares.join(QStringLiteral(", ")), cod),
              QStringLiteral("insert into %1 (%2) values (%3)").arg(tf, colunas.join(QLatin1Char(',')), valores.join(QStringLiteral(", "))));
        if (m_perdida) return;
    }
    memo(QStringLiteral("Fornecedores OK"));
    memo(QString());
}

// The product pairs a branch copies (local column, remote column, form: T text, N number, D date).
const Coluna kCopiaMercadorias[] = {
    {"cod_red", "COD_RED", "T"}, {"cod_bar", "COD_BAR", "T"}, {"nom_mer", "NOM_MER", "T"}, {"Ape_cup", "APE_CUP", "T"},
    {"Dep_mer", "DEP_MER", "T"}, {"Icm_Prog", "ICM_PROG", "T"}, {"Uni_mer", "UNI_MER", "T"}, {"Ref_mer", "REF_MER", "T"},
    {"Loc_mer", "LOC_MER", "T"}, {"Sit_trib", "SIT_TRIB", "T"}, {"Clas_fisc", "CLAS_FISC", "T"}, {"Garantia", "GARANTIA", "T"},
    {"ValorLetras", "VALORLETRAS", "T"}, {"cod_ant", "COD_ANT", "T"}, {"Pro_Est", "PRO_EST", "T"}, {"Aplicacao", "APLICACAO", "T"},
    {"Similares", "SIMILARES", "T"}, {"Cod_for", "COD_FOR", "T"},
    {"qtd_min", "QTD_MIN", "N"}, {"vlr_Com", "VLR_COM", "N"}, {"vlr_Cus", "VLR_CUS", "N"}, {"vlr_ven", "VLR_VEN", "N"},
    {"IPI_mer", "IPI_MER", "N"}, {"vlr_Ven_3", "VLR_VEN_3", "N"}, {"Lucro", "LUCRO", "N"}, {"Aliq_Icms", "ALIQ_ICMS", "N"},
    {"vlr_Ven_2", "VLR_VEN_2", "N"}, {"vlr_Ven_M", "VLR_VEN_M", "N"}, {"Custo_ope", "CUSTO_OPE", "N"}, {"Dif_icm", "DIF_ICM", "N"},
    {"perc_fre", "PERC_FRE", "N"}, {"Lucro2", "LUCRO2", "N"}, {"Lucro3", "LUCRO3", "N"}, {"Aliq_MVA", "ALIQ_MVA", "N"},
    {"Com_Vlr_v1", "COM_VLR_V1", "N"}, {"Com_Vlr_v2", "COM_VLR_V2", "N"}, {"Com_Vlr_v3", "COM_VLR_V3", "N"},
    {"VLR_PROMO", "VLR_PROMO", "N"}, {"comissao", "COMISSAO", "N"},
    {"uni_bal", "UNI_BAL", "T"}, {"Cad_Receita", "CAD_RECEITA", "T"}, {"Cod_NCM", "COD_NCM", "T"},
    {"TRIB_PIS_COFINS", "TRIB_PIS_COFINS", "T"}, {"Foto_produto", "FOTO_PRODUTO", "T"}, {"PIS_COFINS_Fonte", "PIS_COFINS_FONTE", "T"},
    {"cod_Tri_icm", "COD_TRI_ICM", "T"}, {"cod_Tri_PC", "COD_TRI_PC", "T"}, {"Tem_grade", "TEM_GRADE", "T"},
    {"cfop_est", "CFOP_EST", "T"}, {"cfop_Fora", "CFOP_FORA", "T"}, {"Pro_Ativo", "PRO_ATIVO", "T"},
    {"Pro_Servico", "PRO_SERVICO", "T"}, {"Aplicacao2", "APLICACAO2", "T"},
    {"Data_cad", "DATA_CAD", "D"}, {"DATA_INI_PROMO", "DATA_IN_PROMO", "D"}, {"DATA_FIM_PROMO", "DATA_IN_FIM", "D"},
    {"CTRL_PER_PROMO", "CTRL_PER_PROMO", "T"},
};

// A remote value as the record API takes it: numbers with "." and dates 'MM/DD/AAAA'.
QString valorCopiado(const TConexaoLojasRede& con, const char* remota, char forma)
{
    const QString v = con.campo(QLatin1String(remota));
    if (forma == 'N') return FloatParaTextoPonto(vk::rede::valorRemoto(v));
    if (forma == 'D') {
        const QDate d = QDate::fromString(v.left(10), QStringLiteral("yyyy-MM-dd"));
        return (d.isValid() ? d : QDate(1899, 12, 30)).toString(QStringLiteral("MM/dd/yyyy"));
    }
    return v;
}

} // namespace

namespace {
// The record API leaves an empty value out of an insert; an update does the same, so a column
// the remote row leaves empty is not written as text into a number.
QStringList semVazios(const QStringList& pares)
{
    QStringList r;
    for (int i = 0; i + 1 < pares.size(); i += 2)
        if (!pares[i + 1].isEmpty()) r << pares[i] << pares[i + 1];
    return r;
}
} // namespace

namespace {
// A local upsert of the copy by its key column: update when the row exists, else insert the
// key and the pairs. True when the row existed.
bool gravaLocal(TdtmAplicativo& app, const QString& tabela, const QString& coluna, const QVariant& chave, const QStringList& pares)
{
    const QVariantMap c{{QStringLiteral("c"), chave}};
    const QString onde = coluna + QStringLiteral(" = :c");
    if (app.SelectFile(QStringLiteral("UM_REG"), tabela, onde, c)) {
        app.UPDATEFILE_Matriz(tabela, onde, semVazios(pares), c);
        return true;
    }
    app.INSERTFILE(tabela, QStringList{coluna, chave.toString()} + pares);
    return false;
}
} // namespace

// The local product upsert of the copy: an existing product is updated (its stock kept); a
// new one is inserted and given the zero set.
void GravaMercadoriaWeb(TdtmAplicativo& app, int codigo, const QStringList& pares)
{
    // The pairs carry cod_red first; the key is written by the insert itself.
    if (gravaLocal(app, QStringLiteral("MERCADORIAS"), QStringLiteral("cod_red"), codigo, pares.mid(2))) return;
    QStringList zeros;
    for (const char* c : {"qtd_est", "qtd_ini_inv", "qtd_est_2", "cod_nat_rec", "qtd_est_max", "qtd_est_pend", "cod_anp",
                          "peso_liq", "cod_list_serv", "vlr_ven_4", "vlr_com_4"})
        zeros << QLatin1String(c) << QStringLiteral("0");
    zeros << QStringLiteral("ato_coop") << QStringLiteral("F");
    app.UPDATEFILE_Matriz(QStringLiteral("MERCADORIAS"), QStringLiteral("cod_red = :c"), zeros, {{QStringLiteral("c"), codigo}});
}

namespace {

void Envio::ProcessaCopiaDeCadsatro()
{
    m_passo = 0;
    if (m_a.progresso) m_a.progresso(0, 500);
    // Tax-rate codes and departments: one local operation.
    {
        Operacao op(m_ctx);
        TdtmAplicativo& app = op.aplicativo();
        memo(QStringLiteral("Copiar Aliquotas"));
        const QString ta = m_p + QStringLiteral("_aliquotas");
        if (m_con.selectFile(QStringLiteral("Select * from %1").arg(ta))) {
            do {
                avanca();
                const QStringList pares{QStringLiteral("nom_ali"), m_con.campo(QStringLiteral("nom_ali")), QStringLiteral("aliquota"),
                                        valorCopiado(m_con, "aliquota", 'N'), QStringLiteral("aliquota_fe"), valorCopiado(m_con, "aliquota_fe", 'N')};
                gravaLocal(app, QStringLiteral("ALIQUOTAS"), QStringLiteral("cod_prog"), m_con.campo(QStringLiteral("cod_prog")), pares);
            } while (m_con.proximaLinha());
        } else if (m_con.falhou()) {
            falha(ta, QStringLiteral("*"));
            return;
        }
        memo(QStringLiteral("Copia de Aliquotas OK"));
        memo(QString());
        memo(QStringLiteral("Copiar Departamentos"));
        const QString td = m_p + QStringLiteral("_departamentos");
        if (m_con.selectFile(QStringLiteral("Select * from %1").arg(td))) {
            do {
                avanca();
                const QStringList pares{QStringLiteral("nom_dep"), m_con.campo(QStringLiteral("nom_dep")), QStringLiteral("tipo_item"),
                                        m_con.campo(QStringLiteral("tipo_item")), QStringLiteral("com_dep"), valorCopiado(m_con, "com_dep", 'N')};
                gravaLocal(app, QStringLiteral("DEPARTAMENTOS"), QStringLiteral("cod_dep"),
                           (QStringLiteral("0") + SoNumeros(m_con.campo(QStringLiteral("cod_dep")))).toInt(), pares);
            } while (m_con.proximaLinha());
        } else if (m_con.falhou()) {
            falha(td, QStringLiteral("*"));
            return;
        }
        if (!confirma(op)) return;
        memo(QStringLiteral("Copia de Departamentos OK"));
        memo(QString());
    }

    // Products: this store's pending rows are claimed (flag 2) before they are read; a row the
    // main store rewrites meanwhile is pending again (0) and is not marked taken below. A copy
    // stopped before its flags takes the claimed rows again at the next run.
    const QString tm = m_p + QStringLiteral("_mercadorias");
    const QString flag = QStringLiteral("STS_LJ") + m_n;
    if (!escreve(tm, flag, QStringLiteral("update %1 set %2=2 where %2=0").arg(tm, flag))) return;
    memo(QStringLiteral("Copiar Mercadorias"));
    QStringList lidos;
    {
        Operacao op(m_ctx);
        TdtmAplicativo& app = op.aplicativo();
        if (m_con.selectFile(QStringLiteral("Select * from %1 where %2=2 order by cod_red").arg(tm, flag))) {
            do {
                if (parar()) return;
                avanca();
                const QString cod = m_con.campo(QStringLiteral("cod_red"));
                memo(QStringLiteral("Copiando Mercadoria = %1 - %2").arg(cod, m_con.campo(QStringLiteral("nom_mer"))));
                QStringList pares;
                for (const Coluna& c : kCopiaMercadorias) pares << QLatin1String(c.remota) << valorCopiado(m_con, c.local, c.forma[0]);
                GravaMercadoriaWeb(app, (QStringLiteral("0") + SoNumeros(cod)).toInt(), pares);
                lidos << QString::number((QStringLiteral("0") + SoNumeros(cod)).toInt());
            } while (m_con.proximaLinha());
        } else if (m_con.falhou()) {
            falha(tm, flag);
            return;
        }
        if (!confirma(op)) return;
    }
    if (m_a.etapa) m_a.etapa("mercadorias_gravadas");
    // Only the rows read and still claimed are taken.
    if (!lidos.isEmpty())
        escreve(tm, flag, QStringLiteral("update %1 set %2=1 where %2=2 and COD_RED in (%3)").arg(tm, flag, lidos.join(QLatin1Char(','))));
    memo(QStringLiteral("Copia de Mercadorias OK"));
    memo(QString());
}

void Envio::ProcessaCopiaDeFornecedores()
{
    m_passo = 0;
    const QString tf = m_p + QStringLiteral("_fornecedor");
    Operacao op(m_ctx);
    TdtmAplicativo& app = op.aplicativo();
    memo(QStringLiteral("Copiar fornecedores"));
    if (m_con.selectFile(QStringLiteral("Select * from %1").arg(tf))) {
        do {
            if (parar()) return;
            avanca();
            const int cod = (QStringLiteral("0") + SoNumeros(m_con.campo(QStringLiteral("CODIGO")))).toInt();
            memo(QStringLiteral("Copiando Fornecedor = %1 - %2").arg(cod).arg(m_con.campo(QStringLiteral("NOME"))));
            QStringList pares;
            for (const char* c : kFornecedores)
                if (QLatin1String(c) != QLatin1String("CODIGO")) pares << QLatin1String(c) << m_con.campo(QLatin1String(c));
            gravaLocal(app, QStringLiteral("FORNECEDORES"), QStringLiteral("CODIGO"), cod, pares);
        } while (m_con.proximaLinha());
    } else if (m_con.falhou()) {
        falha(tf, QStringLiteral("*"));
        return;
    }
    if (!confirma(op)) return;
    memo(QStringLiteral("Copia de Fornecedores OK"));
    memo(QString());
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
        r.mensagem = QString::fromUtf8(kMsgNaoConfigurado) + QStringLiteral("\r\n") + QString::fromUtf8(kMsgOndeConfigurar);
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
        r.mensagem = conexao.mensagemSemConexao();
        return r;
    }
    memo(QStringLiteral("Conectado"));

    Envio e(ctx, conexao, a, opcoes);
    e.loja();
    if (!e.parar()) e.clientes();
    if (!e.parar() && ligado(ctx, "EstWeb_Habilitado")) {
        // The main store publishes its registrations, stock and suppliers; a branch copies them,
        // then publishes its stock of every product it has once the copy is in. A branch run
        // stopped anywhere and run again thus leaves what one whole run leaves: the stock rows
        // are keyed upserts, the claimed products are taken again.
        const bool principal = numeroLoja(ajuste(ctx, "estWeb_loja_master")) == numeroLoja(ajuste(ctx, "recWeb_nro_loja"));
        // A local write the database refuses undoes that group (its operation is not committed)
        // and counts as a failure; the remote flags stay as they were.
        const auto local = [&](void (Envio::*passo)()) {
            try {
                (e.*passo)();
            } catch (const std::exception&) {
                ++e.falhas;
                memo(QString::fromUtf8("Falha ao gravar a cópia nesta loja: a etapa foi desfeita e será refeita no próximo envio."));
            }
        };
        if (principal) {
            e.ProcessaEnvioEstoque(true);
            if (!e.parar()) e.ProcessaEnvioFornecedor();
        } else {
            local(&Envio::ProcessaCopiaDeCadsatro);
            if (!e.parar()) local(&Envio::ProcessaCopiaDeFornecedores);
            if (!e.parar()) e.ProcessaEnvioEstoque(false);
        }
    }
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
