#pragma once
// The printer makers' libraries (BEMAFI32, MP2032, MP20FI32, DarumaFramework, InterfaceEpsonNF),
// loaded at run time. Each library is one C++ interface: a struct of the functions the drivers
// call, resolved by name when the library is first asked for and kept for the run.
//
// Where a library is looked for: the path set under [bibliotecas] of vorlen.conf beside the
// program ("BEMAFI32=/opt/bematech/libBEMAFI32.so"), otherwise the platform's file name of the
// library ("libBEMAFI32.so") in the program folder, then in the executable's folder. A library
// that does not load, or lacks one of the functions, leaves the interface unusable and says why
// in `erro`; the driver's InitComm then answers 0 with that text.
//
// Texts pass as zero-terminated strings in the library's 8-bit code page (Latin-1); buffers the
// library fills are passed blank-filled and read back trimmed of the terminator.
#include <QByteArray>
#include <QLibrary>
#include <QString>

#include <memory>

namespace vk::dispositivos {

using Texto = const char*;
using Buffer = char*;

class BibliotecaFabricante {
public:
    explicit BibliotecaFabricante(const QString& nome);
    virtual ~BibliotecaFabricante() = default;
    const QString& nome() const { return m_nome; }
    bool carregada() const { return m_erro.isEmpty(); }
    const QString& erro() const { return m_erro; }
    const QString& arquivo() const { return m_arquivo; }
    // The file the library is loaded from (see above).
    static QString arquivoDaBiblioteca(const QString& nome);

protected:
    // Resolves one function; a missing one marks the library unusable.
    template <typename F>
    void resolve(F& funcao, const char* simbolo)
    {
        funcao = nullptr;
        if (!m_lib) return;
        funcao = reinterpret_cast<F>(m_lib->resolve(simbolo));
        if (!funcao && m_erro.isEmpty())
            m_erro = QStringLiteral("A biblioteca %1 não tem a função %2.").arg(m_nome, QString::fromLatin1(simbolo));
    }

private:
    QString m_nome;
    QString m_erro;
    QString m_arquivo;
    std::unique_ptr<QLibrary> m_lib;
};

// BEMAFI32: Bematech fiscal printers (MP-40 FI, MP-2100 and the MFD models).
struct BemaFI32 : BibliotecaFabricante {
    BemaFI32();
    int (*AbrePortaSerial)();
    int (*FechaPortaSerial)();
    int (*ModeloImpressora)(Buffer modelo);
    int (*AbreCupom)(Texto documento);
    int (*VendeItem)(Texto codigo, Texto descricao, Texto aliquota, Texto tipoQuantidade, Texto quantidade,
                     int decimais, Texto preco, Texto tipoDesconto, Texto desconto);
    int (*VendeItemDepartamento)(Texto codigo, Texto descricao, Texto aliquota, Texto preco, Texto quantidade,
                                 Texto acrescimo, Texto desconto, Texto departamento, Texto unidade);
    int (*VendeItemArredondamentoMFD)(Texto codigo, Texto descricao, Texto aliquota, Texto unidade,
                                      Texto quantidade, Texto preco, Texto acrescimo, Texto desconto, int arredonda);
    int (*UsaUnidadeMedida)(Texto unidade);
    int (*AumentaDescricaoItem)(Texto descricao);
    int (*CancelaItemGenerico)(Texto item);
    int (*CancelaCupom)();
    int (*IniciaFechamentoCupom)(Texto acrescimoDesconto, Texto tipo, Texto valor);
    int (*EfetuaFormaPagamento)(Texto forma, Texto valor);
    int (*FechaCupom)(Texto forma, Texto acrescimoDesconto, Texto tipo, Texto valor, Texto pago, Texto mensagem);
    int (*LeituraX)();
    int (*ReducaoZ)(Texto data, Texto hora);
    int (*RelatorioGerencial)(Texto texto);
    int (*FechaRelatorioGerencial)();
    int (*AbreComprovanteNaoFiscalVinculado)(Texto forma, Texto valor, Texto numero);
    int (*UsaComprovanteNaoFiscalVinculado)(Texto texto);
    int (*FechaComprovanteNaoFiscalVinculado)();
    int (*RecebimentoNaoFiscal)(Texto indice, Texto valor, Texto forma);
    int (*NomeiaTotalizadorNaoSujeitoIcms)(int indice, Texto nome);
    int (*Suprimento)(Texto valor, Texto forma);
    int (*Sangria)(Texto valor);
    int (*NumeroCupom)(Buffer numero);
    int (*SubTotal)(Buffer subtotal);
    int (*DataHoraImpressora)(Buffer data, Buffer hora);
    int (*NumeroCaixa)(Buffer numero);
    int (*RetornoImpressora)(int* ack, int* st1, int* st2);
    int (*VerificaEstadoImpressora)(int* ack, int* st1, int* st2);
    int (*VerificaImpressoraLigada)();
    int (*AcionaGaveta)();
    int (*ImprimeCheque)(Texto banco, Texto valor, Texto favorecido, Texto cidade, Texto data, Texto mensagem);
    int (*LinhasEntreCupons)(int linhas);
    int (*ProgramaHorarioVerao)();
    int (*IniciaModoTEF)();
};

// MP2032: Bematech non-fiscal receipt printers (the NFC-e receipt).
struct MP2032 : BibliotecaFabricante {
    MP2032();
    int (*ConfiguraModeloImpressora)(int modelo);
    int (*IniciaPorta)(Texto porta);
    int (*FechaPorta)();
    int (*ComandoTX)(Texto bytes, int tamanho);
    int (*FormataTX)(Texto texto, int letra, int italico, int sublinhado, int expandido, int negrito);
    int (*AjustaLarguraPapel)(int largura);
    int (*ImprimeCodigoQRCODE)(int correcao, int modulo, int tipo, int versao, int modo, Texto texto);
    int (*ConfiguraCodigoBarras)(int altura, int largura, int posicaoTexto, int fonte, int margem);
    int (*ImprimeCodigoBarrasCODE128)(Texto texto);
    int (*AcionaGuilhotina)(int modo);
    int (*Le_Status)();
    int (*PrinterReset)();
};

// DarumaFramework: Daruma fiscal (ECF) and non-fiscal (DUAL) printers; the front end and the
// Bematech driver's keyboard lock call it too.
struct DarumaFramework : BibliotecaFabricante {
    DarumaFramework();
    int (*eDefinirProduto_Daruma)(Texto produto);
    int (*regAlterarValor_Daruma)(Texto chave, Texto valor);
    int (*eBuscarPortaVelocidade_ECF_Daruma)();
    int (*eBuscarPortaVelocidade_DUAL_DarumaFramework)();
    int (*eFecharSerial_Daruma)();
    int (*iCFAbrirPadrao_ECF_Daruma)();
    int (*iCFVenderSemDesc_ECF_Daruma)(Texto aliquota, Texto quantidade, Texto preco, Texto codigo, Texto unidade,
                                       Texto descricao);
    int (*iCFCancelarItem_ECF_Daruma)(Texto item);
    int (*iCFCancelar_ECF_Daruma)();
    int (*iCFIdentificarConsumidor_ECF_Daruma)(Texto nome, Texto endereco, Texto documento);
    int (*iCFTotalizarCupom_ECF_Daruma)(Texto tipo, Texto valor);
    int (*iCFEfetuarPagamento_ECF_Daruma)(Texto forma, Texto valor, Texto informacao);
    int (*iCFEncerrar_ECF_Daruma)(Texto cupomAdicional, Texto mensagem);
    int (*iLeituraX_ECF_Daruma)();
    int (*iReducaoZ_ECF_Daruma)(Texto data, Texto hora);
    int (*iCCDAbrirPadrao_ECF_Daruma)();
    int (*iCCDImprimirTexto_ECF_Daruma)(Texto texto);
    int (*iCCDFechar_ECF_Daruma)();
    int (*iRGAbrirPadrao_ECF_Daruma)();
    int (*iRGImprimirTexto_ECF_Daruma)(Texto texto);
    int (*iRGFechar_ECF_Daruma)();
    int (*iSuprimento_ECF_Daruma)(Texto valor, Texto forma);
    int (*iSangria_ECF_Daruma)(Texto valor, Texto forma);
    int (*eAbrirGaveta_ECF_Daruma)();
    int (*confHabilitarHorarioVerao_ECF_Daruma)();
    int (*confDesabilitarHorarioVerao_ECF_Daruma)();
    int (*rCFSubTotal_ECF_Daruma)(Buffer subtotal);
    int (*rDataHoraImpressora_ECF_Daruma)(Buffer data, Buffer hora);
    int (*rRetornarInformacao_ECF_Daruma)(Texto indice, Buffer resposta);
    int (*rVerificarReducaoZ_ECF_Daruma)(Buffer resposta);
    int (*rLerDecimais_ECF_Daruma)(Buffer quantidade, Buffer preco, int* decimaisQuantidade, int* decimaisPreco);
    int (*rVerificarImpressoraLigada_ECF_Daruma)();
    int (*rStatusImpressoraBinario_ECF_Daruma)(Buffer status);
    int (*rStatusImpressora_DUAL_DarumaFramework)();
    int (*rConsultaStatusImpressora_DUAL_DarumaFramework)(Texto indice, Texto tipo, Buffer resposta);
    int (*eRetornarAvisoErroUltimoCMD_ECF_Daruma)(Buffer aviso, Buffer erro);
    int (*eInterpretarRetorno_ECF_Daruma)(int codigo, Buffer interpretacao);
    int (*eTEF_TravarTeclado_ECF_Daruma)(int trava);
    int (*eTEF_SetarFoco_ECF_Daruma)(Texto titulo);
    int (*iImprimirTexto_DUAL_DarumaFramework)(Texto texto, int tamanho);
    int (*eGerarQrCodeArquivo_DUAL_DarumaFramework)(Texto arquivo, Texto texto);
};

// MP20FI32: the Bematech MP-20 FI II, driven by its own command frames.
struct MP20FI32 : BibliotecaFabricante {
    MP20FI32();
    int (*IniPortaStr)(Texto porta);
    int (*FechaPorta)();
    int (*FormataTX)(Texto quadro);
    int (*Status_Mp20FI)(int* ack, int* st0, int* st1, int* st2);
    int (*Le_Variaveis)(Buffer resposta);
};

// InterfaceEpsonNF: the Epson non-fiscal receipt printer of the NFC-e receipts, in tag markup.
struct InterfaceEpsonNF : BibliotecaFabricante {
    InterfaceEpsonNF();
    int (*IniciaPorta)(Texto porta);
    int (*FechaPorta)();
    int (*Le_Status)();
    int (*ImprimeTextoTag)(Texto marcacao);
    int (*ConfiguraCodigoBarras)(int altura, int largura, int posicaoTexto, int fonte, int margem);
    int (*ImprimeCodigoBarrasCODE128)(Texto texto);
};

// The Daruma keyboard lock alone, which the Bematech driver calls during card payments when the
// Daruma library is present.
struct DarumaTeclado : BibliotecaFabricante {
    DarumaTeclado();
    int (*eTEF_TravarTeclado_ECF_Daruma)(int trava);
};

// The library of a name, loaded on first use and kept for the run; check carregada().
BemaFI32& bemaFI32();
MP2032& mp2032();
DarumaFramework& darumaFramework();
DarumaTeclado& darumaTeclado();
MP20FI32& mp20fi32();
InterfaceEpsonNF& interfaceEpsonNF();

// Latin-1 bytes of a text, for the libraries.
inline QByteArray latin(const QString& t) { return t.toLatin1(); }

} // namespace vk::dispositivos
