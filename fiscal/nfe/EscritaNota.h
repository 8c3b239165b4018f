#pragma once
// The writing of one document text file: the state the writers share while one document is
// written (the window flags, the per-item shares, the running totals, the file and its two line
// buffers) and the writers themselves, in the emitter's order. Made and dropped per document by
// EscritorTextoNfe; nothing of it outlives the call.
#include "ChecagensItem.h"
#include "TextoNfe.h"
#include "ValoresTexto.h"

#include <platform/db/Decimal.h>

#include <QDateTime>
#include <QHash>
#include <QStringList>
#include <QVariant>

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace vk::db {
class Query;
}

namespace vk::nfe {

// The markers of an item's additional texts that switch on its fuel and vehicle groups.
inline constexpr const char* kMarcaCombustivel = "123 VKQ E COMBUSTIVEL 123";
inline constexpr const char* kMarcaVeiculo = "123 VKQ E VEICULO 123";

// Ties to even at `casas` decimals (the rounding of amounts and shares).
vk::Decimal arred(int casas, const vk::Decimal& v);
// The number of a text's digits, as the writers read codes ("060" is 60, "" is 0).
qint64 numeroDe(const QString& texto);
// The states whose test environment takes a CNPJ recipient with or without registration as the
// final consumer and gives it the zero sharing group.
bool estadoDoAmbienteTeste(const QString& uf);

// The columns of a record table by name in lower case, and by the address of the names the
// writers spell (looked up once per name; the names are always literals, so an address stands
// for one name).
struct ColunasRegistro {
    QHash<QString, int> porNome;
    mutable QHash<const char*, int> porTexto;
    int coluna(const char* campo) const;
};

// One row of a record table read by field name (any case); a null value reads empty or 0. It
// reads the table's own values, so it lives no longer than the record it was taken from.
class LinhaRegistro {
public:
    LinhaRegistro() = default;
    LinhaRegistro(std::shared_ptr<const ColunasRegistro> colunas, const std::vector<QVariant>* valores)
        : m_colunas(std::move(colunas)), m_valores(valores)
    {
    }
    const QVariant& valor(const char* campo) const;
    QString s(const char* campo) const { return valor(campo).toString(); }
    int i(const char* campo) const { return valor(campo).toInt(); }
    bool b(const char* campo) const { return valor(campo).toBool(); }
    QDate data(const char* campo) const { return valor(campo).toDate(); }
    // A float field as its exact decimal (its shortest text of 15 digits).
    vk::Decimal d(const char* campo) const;

private:
    std::shared_ptr<const ColunasRegistro> m_colunas;
    const std::vector<QVariant>* m_valores = nullptr;
};

// The field a value comes from, named only when a value fails: a record field of an item (and its
// number), or a text.
struct Campo {
    Campo(const QString& texto) : texto(texto) {}
    Campo(const char* nome, int item) : nome(nome), item(item) {}
    QString str() const;
    const char* nome = nullptr;
    int item = 0;
    QString texto;
};

// A person's CPF or CNPJ as the file carries it: the key ("cpf" or "cnpj") and the number whole.
struct DocumentoPessoa {
    QString chave;
    QString numero;
    bool cpf() const { return chave == QLatin1String("cpf"); }
};

// A field whose value the file cannot carry: the document stops.
struct ErroCampo {
    QString campo;
    QString motivo;
};

// Lines of the file in Windows-1252, each ended by CR LF, in one growing buffer: a document
// writes tens of thousands of them. A line with a character outside the code page is left out
// and the first one is kept, to name its key.
class LinhasWindows1252 {
public:
    // The line Sp makes of the indent, the key and the value.
    void linha(int indent, QStringView chave, QStringView valor);
    // The other's lines after these; the other is left empty.
    void acrescenta(LinhasWindows1252& outras);
    void limpa();
    const QByteArray& bytes() const { return m_bytes; }
    const std::optional<ErroCampo>& foraDoCodigo() const { return m_fora; }
    // The buffer's room, handed in and taken back empty: a writer of many documents keeps the
    // room of its item lines from one to the next instead of growing it again each time.
    void recebeEspaco(QByteArray espaco);
    QByteArray devolveEspaco();

private:
    // Room for `n` more bytes, doubling as it grows.
    void reservaMais(qsizetype n);
    QByteArray m_bytes;
    std::optional<ErroCampo> m_fora;
};

class EscritaNota {
public:
    struct Entrada {
        LinhaRegistro nota;
        std::vector<LinhaRegistro> itens, obsCorpo, volumes, lotes, pagamentos, faturas;
        QHash<QString, QString> config; // CONFIGNFE, column names in upper case
        bool somaDespesasNoIcms = true;
    };

    EscritaNota(Entrada entrada, const OpcoesTexto& opcoes, const QDateTime& agora, TdtmNFE& nfe, TabelasIbge& ibge,
                const ExclusaoRotulos& exclusao);
    ~EscritaNota();

    // Writes the document; throws ErroCampo.
    void escreve();
    // The file's bytes, and the first of its lines Windows-1252 cannot carry.
    const QByteArray& bytesDoArquivo() const { return m_arquivo.bytes(); }
    const std::optional<ErroCampo>& foraDoCodigo() const { return m_arquivo.foraDoCodigo(); }
    int codigoAleatorio() const { return m_codigoAleatorio; }
    // The item buffer's room, lent by the writer for this document and given back after it.
    void recebeEspacoItens(QByteArray espaco) { memoprod.recebeEspaco(std::move(espaco)); }
    QByteArray devolveEspacoItens() { return memoprod.devolveEspaco(); }
    const QString& notaTributos() const { return m_notaTributos; }
    QString numero() const { return m_e.nota.s("nro_not"); }

    // ---- Header groups ----
    void GeraEmitente_4g();
    void Gera_NF_REF();
    void GeraDestinatario_4g();
    // ---- Items and their tax groups ----
    void GeraProdutos_Memo_4g();
    void GeraICMS_ISS_RN_Memo_4g();
    void GeraICMS_ISS_Simples_Memo_4g();
    void Gera_rotulo_vbcFcp_pFcp_vFcp(const QString& mascara, const QString& tipo);
    void GeraICMS_de_partilha_estados_4g();
    void GeraPIS_Memo();
    void GeraCofins_Memo();
    void GeraIPI_Memo();
    void GeraISSQN();
    // ---- Document groups after the items ----
    void GeraTransportadorVolumes();
    void GeraInfoADC();
    void GeraFatura_4g_com_IndPag(int modelo);
    void GeraICMSTotal_com_VtotTrib_4g();
    void GeraExporta();

    // The buffers: "ZERA_MEMO" empties, "GRAVA_PARA_TXT" moves the lines on (item buffer to the
    // file, tax buffer to the item buffer), any other text is one line (a group header among
    // them opens its group for the totals).
    void Writeln_memo(const QString& texto);
    void Writeln_memo_Imp(const QString& texto);

private:
    // Lines: a header (indent and group), a value line (indent, key, value).
    void cab(int indent, const QString& grupo) { m_arquivo.linha(indent, {}, grupo); }
    // No value starts or ends with a blank (the schema refuses it).
    void w(int indent, const QString& chave, const QString& valor) { m_arquivo.linha(indent, chave, QStringView(valor).trimmed()); }
    void prodCab(int indent, const QString& grupo);
    void prod(int indent, const QString& chave, const QString& valor);
    void impCab(int indent, const QString& grupo);
    void imp(int indent, const QString& chave, const QString& valor);

    // Values named by the field they come from, so an error names it.
    [[noreturn]] void falha(const Campo& campo, const QString& motivo) const;
    QString dc(const Campo& campo, const QString& texto, int casas) const;    // FtDc of a text
    QString dc(const Campo& campo, const vk::Decimal& valor, int casas) const; // FtDc of an amount
    vk::Decimal num(const Campo& campo, const QString& texto) const;           // the number FtDc reads
    vk::Decimal real(const Campo& campo, const QString& texto) const;          // valorReal
    QString data(const Campo& campo, const QString& ddmmaaaa) const;           // AjData of a text
    QString data(const Campo& campo, const QDate& d) const;
    Campo campoItem(const char* campo) const { return Campo(campo, m_indiceItem); }

    const LinhaRegistro& n() const { return m_e.nota; }
    const LinhaRegistro& it() const { return *m_item; }
    QString cfg(const char* chave) const { return m_e.config.value(QString::fromLatin1(chave)); }
    int digitoCfop() const;
    bool estrangeiro() const;
    // The IBGE code of a town; a town not found stops the document naming `campo`.
    QString cidadeIbge(const QString& campo, const QString& cidade, const QString& uf, const QString& cep) const;
    // A CPF or CNPJ checked whole (empty when the text is); one that fails stops the document.
    DocumentoPessoa documentoPessoa(const QString& campo, const QString& texto) const;
    std::vector<const LinhaRegistro*> obsDoItem(int chave) const;
    QString digitos(const QString& t) const;

    // Item pass pieces.
    void partesDespesas(int indice, int total);
    void linhasDoItem(int indice, const vk::Decimal& federal, const vk::Decimal& estadual);
    void gruposEspeciais();
    void gruposExportacao();
    void blocoImportacao(const vk::Decimal& tributos);
    QString vafrmm() const;
    std::vector<const LinhaRegistro*> lotesDoItem() const;
    bool ncmValido(qint64 ncm);
    QVariantMap taxasNcm(int uf, qint64 ncm);
    // ICMS pieces.
    // The ST keys; an ST value left empty is the tax over the ST base less `proprio`.
    void chavesSt(bool comPredbcSt, const vk::Decimal& proprio);
    // The ST keys with the ST rate as written and its value computed when the record leaves it 0
    // (CST 90, CSOSN 900), and with the values as written (code 98); each with its FCP keys.
    void chavesStInformadas(const vk::Decimal& proprio);
    void chavesStProntas();
    bool algumSt() const;
    struct CamposPisCofins {
        const char *tipo, *cst, *vbc, *aliq, *qtd, *aliqReal;
        QString grupo, chaveAliq, chaveValor; // "pis", "ppis", "vpis"
    };
    void grupoPisCofins(const CamposPisCofins& campos, vk::Decimal& valorTotal);
    QString vicmsStCalculado(const vk::Decimal& proprio) const;
    QString cstIpiNaoTributado(int cst) const;
    QString quantidadeVolumes(const QString& texto) const;
    // An NFC-e whose billing rows are the counter's payment tags; they are written as payments.
    bool pagamentosDoBalcao() const;
    // The card group of a card payment, with the card data of a billing row when there is one.
    void grupoCartao(const LinhaRegistro* dados);
    void pagamentosNfce();
    // A phone as the file carries it: its digits, none when they cannot be a phone (6 to 14).
    QString fone(const QString& texto) const;
    // The totals of the items as the item groups write them (the authority's total rules).
    struct TotaisItens {
        vk::Decimal prod, frete, seg, desc, outro, bc, icms, deson, bcSt, st, fcp, fcpSt, fcpStRet, ipi, ipiDevol, ii;
    };
    TotaisItens somaDosItens() const;
    // The item lines as the totals see them, summed as they reach the item buffer: a group
    // header sets the group whose keys count, a "det" opens an item, "issqn" makes it a service.
    struct SomaItem {
        std::array<vk::Decimal, 16> valores; // in the order of TotaisItens
        bool servico = false;
        bool totaliza = false; // indTot written as "1"
    };
    struct SomaItens {
        quint32 camposDoGrupo = 0; // the totals' keys of the current group, a bit each
        bool grupoProd = false;
        std::vector<SomaItem> itens;
    };
    // One line's part in the totals, known when it is written; the tax buffer keeps its marks
    // until its lines move on to the item buffer.
    struct MarcaTotal {
        enum class Tipo : quint8 { Grupo, Valor, IndTot } tipo = Tipo::Grupo;
        bool prod = false, det = false, issqn = false; // Grupo
        bool totaliza = false;                         // IndTot
        quint32 campos = 0;                            // Grupo: its keys; Valor: the key's bit
        vk::Decimal valor;                             // Valor
    };
    static std::optional<MarcaTotal> marcaDoGrupo(QStringView grupo);
    static std::optional<MarcaTotal> marcaDoValor(QStringView chave, QStringView valor);
    void soma(const MarcaTotal& m);
    SomaItens m_soma;
    std::vector<MarcaTotal> m_marcasImp;
    // vNF from its parts.
    vk::Decimal valorDaNota(const TotaisItens& t) const;
    // vNF as written: from its parts, or an import's stored total.
    vk::Decimal valorDoDocumento() const;
    // Why the payments may differ from the document's value: the header's freight, insurance,
    // discount or other expenses the items' shares do not add up to ("" when they do).
    QString causaDaDiferenca() const;

    Entrada m_e;
    OpcoesTexto m_opcoes;
    QDateTime m_agora;
    TdtmNFE& m_nfe;
    TabelasIbge& m_ibge;
    const ExclusaoRotulos& m_exclusao;
    int m_modelo = 55;
    int m_finalidade = 1;
    CicloEnvio m_ciclo = CicloEnvio::NFe;

    std::unique_ptr<vk::db::Query> m_qryValido, m_qryTaxas;
    // The answers of the NCM table by NCM (and state), read once per document: the items of a
    // document repeat a few NCMs.
    QHash<qint64, bool> m_ncmValidos;
    QHash<QPair<int, qint64>, QVariantMap> m_taxasNcm;
    // The file, the item buffer and the tax buffer.
    LinhasWindows1252 m_arquivo, memoprod, memoImp;
    int m_codigoAleatorio = 0;
    QString m_notaTributos;

    // Window flags.
    bool finalidadeNormal = true, ambienteTeste = false, partilhaAplica = true, partilhaItem = false;
    QString chaveExportacaoIndireta;

    // The current item and its shares.
    const LinhaRegistro* m_item = nullptr;
    int m_indiceItem = 0;
    QString m_ncmItem; // the NCM the item writes
    vk::Decimal P, F, S, D, O;
    QList<vk::Decimal> partesFrete, partesSeguro, partesDesconto, partesOutras; // each item's share of the header's
    bool descontoProprio = false;
    bool despesasProprias = false; // the items carry their own freight, insurance and other expenses
    bool consumidorFinal = false;  // indFinal 1
    vk::Decimal vFreteItem, vSegItem, vDescItem, vOutroItem;
    vk::Decimal pisItem, cofinsItem, issItem;

    // Running totals.
    vk::Decimal totTribAprox, totTribFederal, totTribEstadual, totBcIcmsDeduzir, totIcmsDeduzir, totServicos, totIss,
        totPisServicos, totCofinsServicos, totPis, totCofins, totIpiDevolvido, totIcmsMono, totIcmsMonoReten,
        totIcmsMonoRet, totQbcMono, totQbcMonoRet, totIcmsUfDest, totIcmsUfRemet, totFcpUfDest, totFcp, totFcpSt,
        totFcpStRet, percPartilhaOrig, percPartilhaDest;
    bool partilhaZerada = false;
};

} // namespace vk::nfe
